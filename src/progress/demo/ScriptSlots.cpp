// The scripts of the loaded level: counts, the current script, the script's value, camera
// start and player place. Readers answer 0 (or -1) when there is no player, list or script.
#include <cstring>

#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/ModError.h"
#include "core/mods/SizedRecord.h"
#include "progress/demo/DemoAccess.h"
#include "progress/demo/DemoBackups.h"
#include "progress/demo/DemoDetours.h"
#include "progress/demo/DemoSlots.h"

namespace DemoSlots {

// Tests a mod's record in two steps, because its size stands in its first four bytes and cannot be
// read before those are known to be committed. With needed at 16, a record that says 12 fails, and
// one that says 24 passes if its first 16 bytes are committed.
bool Holds(const void* record, uint32_t needed) {
    if (!Memory::IsCommitted(record, sizeof(uint32_t))) return false;
    uint32_t size = 0;
    std::memcpy(&size, record, sizeof size);
    return size >= needed && Memory::IsCommitted(record, needed);
}

bool CopyOut(void* record, const void* own, uint32_t ownSize) {
    return SizedRecords::CopyOut(record, own, ownSize) != 0;
}

namespace {

using namespace DemoGame;

// Fetches the list anew on each call, so no slot works with a list pointer left from an earlier
// call.
DemoScript* ScriptAt(int32_t index) { return DemoAccess::Script(DemoAccess::List(), index); }

// A non-null pointer is not enough: after Next has gone past the last demo, current may point at
// memory that holds no script. Callers get null for that too and need no check of their own.
DemoScript* Current() {
    DemoList* list = DemoAccess::List();
    if (list == nullptr || list->current == nullptr) return nullptr;
    return Memory::IsCommitted(list->current, sizeof(DemoScript)) ? list->current : nullptr;
}

// Asks the detours and not the list, so the answer does not depend on whether a script is current.
int OXEL_CALL IsActive(ModHandle* handle) {
    return Run("a mod's call of IsActive", handle, 0,
               [] { return DemoDetours::GameActive() != nullptr ? 1 : 0; });
}

int32_t OXEL_CALL ScriptCount(ModHandle* handle) {
    return Run("a mod's call of ScriptCount", handle, 0, [] {
        const DemoList* list = DemoAccess::List();
        return list != nullptr ? list->count : 0;
    });
}

// Tests the pointer for null but not its memory, unlike Current(), and gives the list's stored
// index without comparing it with the script.
int32_t OXEL_CALL CurrentScript(ModHandle* handle) {
    return Run("a mod's call of CurrentScript", handle, -1, [] {
        const DemoList* list = DemoAccess::List();
        return list != nullptr && list->current != nullptr ? list->currentIndex : -1;
    });
}

// Gives the running script's clock, not the value field that GetScriptValue reads. An answer of 0
// can mean either a clock at zero or no current script.
float OXEL_CALL CurrentScriptValue(ModHandle* handle) {
    return Run("a mod's call of CurrentScriptValue", handle, 0.0f, [] {
        const DemoScript* script = Current();
        return script != nullptr ? script->clock : 0.0f;
    });
}

// Sets no error for a missing script, so 0 may also be a real value; ScriptCount tells whether the
// index exists.
float OXEL_CALL GetScriptValue(ModHandle* handle, int32_t index) {
    return Run("a mod's call of GetScriptValue", handle, 0.0f, [&] {
        const DemoScript* script = ScriptAt(index);
        return script != nullptr ? script->value : 0.0f;
    });
}

int OXEL_CALL SetScriptValue(ModHandle* handle, int32_t index, float value) {
    return Run("a mod's call of SetScriptValue", handle, 0, [&] {
        DemoScript* script = ScriptAt(index);
        if (script == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no demo script %d", index);
        }
        // Has to come before the write, or the old value would be gone. The last two numbers are
        // the place and the size in bytes of the float about to change.
        DemoBackups::Save(handle, {index, -1, -1, 0, offsetof(DemoScript, value), 4});
        script->value = value;
        return 1;
    });
}

// A script without moves and a script that does not exist both answer 0.
int32_t OXEL_CALL MoveCount(ModHandle* handle, int32_t index) {
    return Run("a mod's call of MoveCount", handle, 0, [&] {
        const DemoScript* script = ScriptAt(index);
        return script != nullptr ? script->moveCount : 0;
    });
}

int32_t OXEL_CALL CurrentMove(ModHandle* handle) {
    return Run("a mod's call of CurrentMove", handle, -1, [] {
        const DemoScript* script = Current();
        return script != nullptr ? script->currentMove : -1;
    });
}

// Asks for writable memory and not just committed memory, since a write to a read-only page would
// fault. The three floats are the 12 bytes copied in GetCameraStart.
bool WritableFloats(const float* floats) {
    return RangeCommitted(floats, 3 * sizeof(float), Access::kWritableMask);
}

// Position and direction are handled separately: a pointer that is null or not writable is passed
// over, and the call still answers 1. A mod that wants one of them can pass null for the other.
int OXEL_CALL GetCameraStart(ModHandle* handle, int32_t index, float* position,
                             float* direction) {
    return Run("a mod's call of GetCameraStart", handle, 0, [&] {
        const DemoScript* script = ScriptAt(index);
        if (script == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no demo script %d", index);
        }
        if (script->cameraPresent == 0) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "demo script %d has no $camera_start", index);
        }
        if (WritableFloats(position)) std::memcpy(position, script->cameraPosition, 12);
        if (WritableFloats(direction)) std::memcpy(direction, script->cameraDirection, 12);
        return 1;
    });
}

int OXEL_CALL SetCameraStart(ModHandle* handle, int32_t index, const float* position,
                             const float* direction) {
    return Run("a mod's call of SetCameraStart", handle, 0, [&] {
        DemoScript* script = ScriptAt(index);
        if (script == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no demo script %d", index);
        }
        // One block of 28 bytes, starting at cameraStarted, is saved before the first write. What
        // it covers follows from the field order in DemoScript, so moving the camera fields means
        // checking this size again.
        DemoBackups::Save(handle, {index, -1, -1, 0, offsetof(DemoScript, cameraStarted), 28});
        // A vector that is not given keeps the script's present one, so a mod can turn the camera
        // without moving it.
        if (Memory::IsCommitted(position, 12)) std::memcpy(script->cameraPosition, position, 12);
        if (Memory::IsCommitted(direction, 12)) std::memcpy(script->cameraDirection, direction, 12);
        // From here on GetCameraStart no longer refuses this script, even if its file had no
        // camera start.
        script->cameraPresent = 1;
        return 1;
    });
}

// A null out is refused before the script is looked up, so that mistake is reported first. The
// place is put together in a local record, which begins with its own size, and reaches the mod's
// memory in a single CopyOut, whose failure gives the same error as null.
int OXEL_CALL GetPlace(ModHandle* handle, int32_t index, DemoPlaceRecord* out) {
    return Run("a mod's call of GetPlace", handle, 0, [&] {
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetPlace was given nowhere to put it");
        }
        const DemoScript* script = ScriptAt(index);
        if (script == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no demo script %d", index);
        }
        if (script->placePresent == 0) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "demo script %d has no $player_place", index);
        }
        DemoPlaceRecord place{sizeof(DemoPlaceRecord), {}};
        // The length comes from the record, so the script's place must hold at least as many bytes
        // as words does.
        std::memcpy(place.words, script->place, sizeof place.words);
        if (!CopyOut(out, &place, sizeof place)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetPlace was given nowhere to put it");
        }
        return 1;
    });
}

}  // namespace

// Fills the query and value slots of the same table that FillPlaybackSlots works on; neither
// touches the other's entries.
void FillScriptSlots(::DemoInterface& table) {
    table.IsActive = &IsActive;
    table.ScriptCount = &ScriptCount;
    table.CurrentScript = &CurrentScript;
    table.CurrentScriptValue = &CurrentScriptValue;
    table.GetScriptValue = &GetScriptValue;
    table.SetScriptValue = &SetScriptValue;
    table.MoveCount = &MoveCount;
    table.CurrentMove = &CurrentMove;
    table.GetCameraStart = &GetCameraStart;
    table.SetCameraStart = &SetCameraStart;
    table.GetPlace = &GetPlace;
}

}  // namespace DemoSlots
