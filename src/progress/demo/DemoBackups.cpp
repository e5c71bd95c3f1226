// Writing back goes through Resolve again, so a script, move or entry gone since the change
// is simply left; a place that resolves is written whatever happened to it in between.
#include "progress/demo/DemoBackups.h"

#include <cstring>
#include <vector>

#include "progress/demo/DemoAccess.h"

namespace DemoBackups {

namespace {

using namespace DemoGame;

struct Backup {
    ModHandle* owner;
    Location at;
    uint8_t saved[kMaxLength];
};

std::vector<Backup> backups;

bool Same(const Location& a, const Location& b) {
    return a.script == b.script && a.move == b.move && a.entry == b.entry &&
           a.listOffset == b.listOffset && a.byteOffset == b.byteOffset && a.length == b.length;
}

void WriteBack(const Backup& backup) {
    if (uint8_t* place = Resolve(backup.at)) std::memcpy(place, backup.saved, backup.at.length);
}

}  // namespace

uint8_t* Resolve(const Location& at) {
    if (at.length > kMaxLength) return nullptr;
    DemoScript* script = DemoAccess::Script(DemoAccess::List(), at.script);
    if (script == nullptr) return nullptr;
    if (at.move == -1) return reinterpret_cast<uint8_t*>(script) + at.byteOffset;
    DemoMove* move = DemoAccess::Move(script, at.move);
    if (move == nullptr) return nullptr;
    if (at.entry == -1) return reinterpret_cast<uint8_t*>(move) + at.byteOffset;
    uint8_t* entry = DemoAccess::Entry(move, at.listOffset, at.entry);
    return entry != nullptr ? entry + at.byteOffset : nullptr;
}

void Save(ModHandle* owner, const Location& at) {
    for (const Backup& backup : backups) {
        if (Same(backup.at, at)) return;
    }
    const uint8_t* place = Resolve(at);
    if (place == nullptr) return;
    Backup backup{owner, at, {}};
    std::memcpy(backup.saved, place, at.length);
    backups.push_back(backup);
}

void RestoreMod(const ModHandle* owner) {
    for (size_t i = backups.size(); i-- > 0;) {
        if (backups[i].owner != owner) continue;
        const Backup backup = backups[i];
        backups.erase(backups.begin() + static_cast<std::ptrdiff_t>(i));
        WriteBack(backup);
    }
}

void RestoreAll() {
    const std::vector<Backup> all = std::move(backups);
    backups.clear();
    for (size_t i = all.size(); i-- > 0;) WriteBack(all[i]);
}

void DropAll() { backups.clear(); }

void ScriptRemoved(int32_t index) {
    for (size_t i = backups.size(); i-- > 0;) {
        Location& at = backups[i].at;
        if (at.script == index) backups.erase(backups.begin() + static_cast<std::ptrdiff_t>(i));
        else if (at.script > index) --at.script;
    }
}

size_t Count() { return backups.size(); }

}  // namespace DemoBackups
