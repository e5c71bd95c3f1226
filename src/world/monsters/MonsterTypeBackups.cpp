// The first-change backups of types and type boxes, and their restore when the owner unloads.
// A backup finds its record again by index and name at the restore, so a table the game grew
// (and so moved) in between gets the values back, and the old address is never written.
#include <algorithm>
#include <cstring>

#include "core/memory/CommittedMemory.h"
#include "world/monsters/LivingMonsters.h"
#include "world/monsters/MonsterTypeLists.h"

namespace {

using MonsterTypeLists::BoxBackup;
using MonsterTypeLists::Lists;
using MonsterTypeLists::TypeBackup;

constexpr uint32_t kResourceWords[4] = {64, 68, 72, 76};

// The record now standing for (index, name): the same index while it still holds that name,
// else the first of that name.
GameMonsterType* Resolve(int32_t index, const std::string& name) {
    GameMonsterType* record = MonsterTypes::At(index);
    if (record != nullptr && std::strncmp(record->name, name.c_str(), kMonsterNameSpan) == 0) {
        return record;
    }
    return MonsterTypes::At(MonsterTypes::IndexOf(name.c_str()));
}

template <typename Backup>
bool Names(const Backup& backup, const GameMonsterType* record) {
    return record != nullptr && Resolve(backup.index, backup.name) == record;
}

uintptr_t WordAt(const void* record, uint32_t offset) {
    uintptr_t word = 0;
    std::memcpy(&word, static_cast<const uint8_t*>(record) + offset, sizeof(void*));
    return word;
}

void Restore(const TypeBackup& backup) {
    GameMonsterType* record = Resolve(backup.index, backup.name);
    if (record == nullptr || !Memory::IsCommitted(record, kMonsterTypeSize)) return;
    uint8_t restored[kMonsterTypeSize];
    std::memcpy(restored, backup.saved, sizeof restored);
    for (int k = 0; k < 4; ++k) {
        const uintptr_t now = WordAt(record, kResourceWords[k]);
        // A resource word the changes did not leave there is the game's own now: it stays.
        if (backup.written[k] == 0 || now != backup.written[k]) {
            std::memcpy(restored + kResourceWords[k], &now, sizeof now);
        }
    }
    std::memcpy(record, restored, sizeof restored);
}

void Restore(const BoxBackup& backup) {
    GameMonsterType* record = Resolve(backup.index, backup.name);
    if (record == nullptr || !Memory::IsCommitted(record, kMonsterTypeSize)) return;
    record->boxes[backup.box] = backup.saved;
    if (backup.box != 2) return;
    // The object box of the living monsters of the type, which took it at their spawn.
    for (int32_t i = 0;; ++i) {
        GameEntity* entity = LivingMonsters::At(i);
        if (entity == nullptr) break;
        const MonsterPlacement* placement = LivingMonsters::PlacementOf(entity);
        if (placement == nullptr ||
            std::strncmp(placement->name, record->name, kMonsterNameSpan) != 0) {
            continue;
        }
        std::memcpy(&entity->objectBox, &backup.saved, sizeof backup.saved);
    }
}

}  // namespace

namespace MonsterTypes {

void BackUpType(ModHandle* owner, int32_t index) {
    GameMonsterType* record = At(index);
    if (record == nullptr) return;
    auto& backups = Lists().typeBackups;
    if (std::any_of(backups.begin(), backups.end(),
                    [&](const TypeBackup& b) { return Names(b, record); })) {
        return;
    }
    TypeBackup backup{owner, index, record->name, {}, {}};
    std::memcpy(backup.saved, record, sizeof backup.saved);
    backups.push_back(backup);
}

void NoteResourceWrite(int32_t index, uint32_t offset) {
    const GameMonsterType* record = At(index);
    if (record == nullptr) return;
    for (TypeBackup& backup : Lists().typeBackups) {
        if (!Names(backup, record)) continue;
        for (int k = 0; k < 4; ++k) {
            if (kResourceWords[k] == offset) backup.written[k] = WordAt(record, offset);
        }
    }
}

void BackUpBox(ModHandle* owner, int32_t index, int32_t box) {
    GameMonsterType* record = At(index);
    if (record == nullptr || box < 0 || box > 2) return;
    auto& backups = Lists().boxBackups;
    if (std::any_of(backups.begin(), backups.end(),
                    [&](const BoxBackup& b) { return b.box == box && Names(b, record); })) {
        return;
    }
    backups.push_back({owner, index, record->name, box, record->boxes[box]});
}

void RestoreBackups(ModHandle* owner) {
    auto& types = Lists().typeBackups;
    for (const TypeBackup& backup : types) {
        if (backup.owner == owner) Restore(backup);
    }
    types.erase(std::remove_if(types.begin(), types.end(),
                               [&](const TypeBackup& b) { return b.owner == owner; }),
                types.end());
    auto& boxes = Lists().boxBackups;
    for (const BoxBackup& backup : boxes) {
        if (backup.owner == owner) Restore(backup);
    }
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(),
                               [&](const BoxBackup& b) { return b.owner == owner; }),
                boxes.end());
}

}  // namespace MonsterTypes
