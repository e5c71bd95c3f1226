// Enter, Leave, IsHolding, GetMode and SetMode. Leaving also clears the game's poll flag, so
// the game stops reading the key states the loader wrote.
#include "progress/level_editor/EditorHold.h"

#include <cstring>

#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/mods/SizedRecord.h"
#include "screens/input/GameInput.h"

namespace EditorHold {

namespace {

// Five 4-byte fields: the size and four flags. The shorter form of 12 bytes ends after the first
// two flags.
constexpr uint32_t kFullMode = 20;

// The holder and its mode change together; Release and Forget reset both, which lets the detours
// read the flags without asking who holds.
ModHandle* holder = nullptr;
Mode mode;

// The flags of a mod's record: freeze and hide always, poll and replace from a whole record.
// False when the record cannot be read.
bool ReadMode(const EditorMode* record, Mode& out) {
    out = Mode{};
    // No record means all flags off, which is a valid mode for Enter. SetMode turns null away
    // before it gets here.
    if (record == nullptr) return true;
    if (!Memory::IsCommitted(record, sizeof(uint32_t))) return false;
    const uint32_t size = record->size;
    // The size field picks how much is read. A size of 16, for example, still reads 12 bytes,
    // leaving poll and replace off; 20 or more reads 20, and anything beyond is ignored.
    const size_t readable = size >= kFullMode ? kFullMode : 12;
    if (!Memory::IsCommitted(record, readable)) return false;
    out.freeze = record->freezeEntities != 0;
    out.hide = record->hideWorld != 0;
    if (size >= kFullMode) {
        out.poll = record->pollKeys != 0;
        out.replace = record->replaceEditor != 0;
    }
    return true;
}

void ClearPollFlag() {
    if (uint8_t* input = GameInput::Object()) input[GameInput::kKeyboardModeOffset] = 0;
}

void Release() {
    holder = nullptr;
    mode = Mode{};
    ClearPollFlag();
}

int NotHolding(ModHandle* handle) {
    return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                         "this mod is not holding the editor");
}

// A mod that already holds the editor may enter again, which replaces its mode.
int OXEL_CALL Enter(ModHandle* handle, const EditorMode* record) {
    return Operation::Register("a mod's call of Enter", handle, 0, LastError::Clear, [&]() -> int {
        if (holder != nullptr && holder != handle) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED,
                                 "another mod is holding the editor");
        }
        // Read into a local first, so an unreadable record leaves the current holder and mode as
        // they were.
        Mode wanted;
        if (!ReadMode(record, wanted)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "the mode cannot be read");
        }
        holder = handle;
        mode = wanted;
        return 1;
    });
}

int OXEL_CALL Leave(ModHandle* handle) {
    return Operation::Run("a mod's call of Leave", handle, 0, LastError::Clear, [&]() -> int {
        if (holder != handle) return NotHolding(handle);
        Release();
        return 1;
    });
}

int OXEL_CALL IsHolding(ModHandle* handle) {
    return Operation::Run("a mod's call of IsHolding", handle, 0, LastError::Clear,
                          [&]() -> int { return holder == handle ? 1 : 0; });
}

// Any mod may ask, holder or not; with no holder the answer has all four flags at 0.
int OXEL_CALL GetMode(ModHandle* handle, EditorMode* out) {
    return Operation::Run("a mod's call of GetMode", handle, 0, LastError::Clear, [&]() -> int {
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetMode wants somewhere to answer");
        }
        const EditorMode answer{kFullMode, mode.freeze ? 1 : 0, mode.hide ? 1 : 0,
                                mode.poll ? 1 : 0, mode.replace ? 1 : 0};
        return SizedRecords::CopyOut(out, &answer, sizeof answer) != 0 ? 1 : 0;
    });
}

int OXEL_CALL SetMode(ModHandle* handle, const EditorMode* record) {
    return Operation::Run("a mod's call of SetMode", handle, 0, LastError::Clear, [&]() -> int {
        // With no holder, the null holder differs from the caller's handle, so this refuses that
        // case as well as another mod's hold.
        if (holder != handle) return NotHolding(handle);
        Mode wanted;
        if (record == nullptr || !ReadMode(record, wanted)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "SetMode wants a mode");
        }
        mode = wanted;
        return 1;
    });
}

}  // namespace

void FillSlots(LevelEditorInterface& table) {
    table.Enter = &Enter;
    table.Leave = &Leave;
    table.IsHolding = &IsHolding;
    table.GetMode = &GetMode;
    table.SetMode = &SetMode;
}

ModHandle* Holder() { return holder; }
const Mode& Current() { return mode; }

// A mod that is not the holder leaves the hold untouched.
void DropMod(ModHandle& handle) {
    if (holder == &handle) Release();
}

// Unlike Release, this drops only the loader's own state and does not write to the game's input
// object.
void Forget() {
    holder = nullptr;
    mode = Mode{};
}

}  // namespace EditorHold
