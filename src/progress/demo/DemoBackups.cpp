// Writing back goes through Resolve again, so a script, move or entry gone since the change
// is simply left; a place that resolves is written whatever happened to it in between.
#include "progress/demo/DemoBackups.h"

#include <cstring>

#include "core/mods/FirstChangeBackups.h"
#include "progress/demo/DemoAccess.h"

namespace DemoBackups {

namespace {

using namespace DemoGame;

// Fixed room for the largest place. Only the first length bytes of its Location mean anything.
struct Bytes {
    uint8_t bytes[kMaxLength];
};

FirstChangeBackups<Location, Bytes> backups;

void WriteBack(const Location& at, const Bytes& saved) {
    if (uint8_t* place = Resolve(at)) std::memcpy(place, saved.bytes, at.length);
}

}  // namespace

// Length counts too, so overlapping places are separate backups. Say bytes 0 to 7 are saved and
// changed, then bytes 4 to 7 are saved: undoing the later one first lets the older eight bytes
// win, which is why restores run backwards.
bool operator==(const Location& a, const Location& b) {
    return a.script == b.script && a.move == b.move && a.entry == b.entry &&
           a.listOffset == b.listOffset && a.byteOffset == b.byteOffset && a.length == b.length;
}

// The length test keeps both copies, in Save and in WriteBack, within Bytes. The pointer is good
// only until the game's arrays next move, so it is not kept.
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

// Call this before changing the place, as it copies what is there now. A place that does not
// resolve is skipped silently.
void Save(ModHandle* owner, const Location& at) {
    if (backups.Holds(at)) return;
    const uint8_t* place = Resolve(at);
    if (place == nullptr) return;
    Bytes saved{};
    std::memcpy(saved.bytes, place, at.length);
    backups.SaveFirst(owner, at, saved);
}

void RestoreMod(const ModHandle* owner) { backups.Restore(owner, WriteBack); }

void RestoreAll() { backups.RestoreAll(WriteBack); }

void DropAll() { backups.Forget(); }

// Removing script 2 drops the backups of 2, turns those of 3 into 2 and leaves those of 1. Without
// the shift a later restore would write into the wrong script.
void ScriptRemoved(int32_t index) {
    backups.DropWhere([index](Location& at) {
        if (at.script == index) return true;
        if (at.script > index) --at.script;
        return false;
    });
}

size_t Count() { return backups.Size(); }

}  // namespace DemoBackups
