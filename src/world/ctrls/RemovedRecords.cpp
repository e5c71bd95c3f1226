// Removed block records and their freeing through the game's own routine: the game allocated
// them, so only the game's free may take them.
#include "world/ctrls/RemovedRecords.h"

#include <vector>

#include "core/frame/GameStatic.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/KindRegistry.h"
#include "world/ctrls/CtrlHolds.h"
#include "world/ctrls/CtrlIds.h"
#include "world/ctrls/CtrlKinds.h"
#include "world/ctrls/CtrlWalk.h"
#include "world/ctrls/SavedProperties.h"

namespace RemovedRecords {

namespace {

// The word the game keeps its block-record free routine in; (record), C calling convention.
constexpr uint32_t kFreeRoutineAddress = 0x517718;

using FreeRoutine = void(__attribute__((cdecl)) *)(void* record);

struct Removed {
    GameEntity* entity;
    Placement* record;
};

std::vector<Removed> removed;

bool StillStands(const Removed& entry) {
    return entry.entity != nullptr && CtrlWalk::IndexOf(entry.entity) >= 0 &&
           entry.entity->placement == entry.record;
}

// Everything the loader keeps about the record goes before the game frees it.
void Free(Placement* record) {
    CtrlIds::Forget(record);
    SavedProperties::ForgetRecord(record);
    CtrlHolds::ForgetRecord(record);
    CtrlKinds::ForgetRecord(record);
    KindRegistry::RemoveBorrows(record);
    const uint32_t* word = GameStatic<uint32_t>::Now(kFreeRoutineAddress);
    const uintptr_t routine = word != nullptr ? *word : 0;
    if (routine != 0 && Memory::IsCommitted(reinterpret_cast<const void*>(routine), 1)) {
        reinterpret_cast<FreeRoutine>(routine)(record);
    }
}

}  // namespace

void Add(GameEntity* entity, Placement* record) { removed.push_back({entity, record}); }

void FreeLeft() {
    if (removed.empty()) return;
    std::vector<Removed> left;
    for (auto it = removed.begin(); it != removed.end();) {
        if (StillStands(*it)) {
            ++it;
            continue;
        }
        left.push_back(*it);
        it = removed.erase(it);
    }
    for (const Removed& entry : left) Free(entry.record);
}

void Clear() { removed.clear(); }

}  // namespace RemovedRecords
