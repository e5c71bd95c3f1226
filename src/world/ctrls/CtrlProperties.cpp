// The keys of a ctrl's block and of a placement's block, read and written through the block
// property index. A ctrl's first change of a key in a level keeps the value it replaced.
#include "core/memory/CommittedMemory.h"
#include "core/mods/Operation.h"
#include "world/ctrls/CtrlCall.h"
#include "world/ctrls/CtrlOperations.h"
#include "world/ctrls/SavedProperties.h"

namespace CtrlOps {

namespace {

// Turns a number into a block record, the record into its block's rows and a key into one row,
// then lets PropertyTable read or write through that row. Ctrl calls and placement calls differ in
// how they reach the record, through the entity in the current room or through a room's placement
// array, and share FindKey, RowAt and RowCount from there on. Nothing is remembered between calls,
// so a number is resolved again each time. The count and name calls set no error of their own and
// answer 0 or an empty name instead.
constexpr size_t kKeyBytes = 64;

// What FindKey found. The fields are filled one after another, so all three may be relied on only
// when FindKey answered true.
struct Keyed {
    Placement* record = nullptr;
    const CtrlBlocks::Block* block = nullptr;
    const PropertyRow* row = nullptr;
};

// The record's block and the key's row, or an error: the block first, then the key and the
// value, then the row.
bool FindKey(ModHandle* handle, Placement* record, const char* what, int index, const char* key,
             const void* value, const char* missingArguments, Keyed& out) {
    // A number that names nothing arrives as a null record and is not tested here or in RowAt and
    // RowCount; all three rely on BlockOf accepting null.
    out.record = record;
    out.block = CtrlCall::BlockOf(record);
    if (out.block == nullptr) {
        ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "%s %d carries no block this build knows",
                      what, index);
        return false;
    }
    size_t length = 0;
    // The key has to be proven readable text within kKeyBytes before Find compares it and before
    // the message further down prints it with %s. The length is an answer the check gives and is
    // not used.
    if (!Memory::IsCommittedText(key, kKeyBytes, length) || value == nullptr) {
        ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%s", missingArguments);
        return false;
    }
    out.row = PropertyRow::Find(out.block->rows, out.block->count, key);
    if (out.row == nullptr) {
        ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "'%s' is not one of its keys", key);
        return false;
    }
    return true;
}

// At gives null for a number without a ctrl and RecordOf passes null on, so the two chain without
// a test between them.
Placement* CtrlRecord(int index) { return CtrlWalk::RecordOf(CtrlWalk::At(index)); }

// A room that cannot be resolved comes back null, and PlacementAt answers null for it, as it does
// for a number past the last ctrl placement.
Placement* PlacementRecord(int room, int index) {
    return CtrlWalk::PlacementAt(CtrlWalk::Room(room), index);
}

// The n-th row of the record's block: with 5 rows, 0 to 4 answer a row while -1 and 5 answer null.
// The pointer leads into the block's own table and is not a copy.
const PropertyRow* RowAt(const Placement* record, int n) {
    const CtrlBlocks::Block* block = CtrlCall::BlockOf(record);
    if (block == nullptr || n < 0 || static_cast<size_t>(n) >= block->count) return nullptr;
    return &block->rows[n];
}

// The bound for RowAt's n. A record without a known block counts 0, so a loop over the names
// simply does not run.
int RowCount(const Placement* record) {
    const CtrlBlocks::Block* block = CtrlCall::BlockOf(record);
    return block != nullptr ? static_cast<int>(block->count) : 0;
}

}  // namespace

int OXEL_CALL GetProperty(ModHandle* handle, int index, const char* key, PropertyValue* out) {
    return Operation::Run("a mod's call of GetProperty", handle, 0, LastError::Clear, [&]() -> int {
        Keyed found;
        if (!FindKey(handle, CtrlRecord(index), "ctrl", index, key, out,
                     "GetProperty wants a key and somewhere to answer", found)) {
            return 0;
        }
        // The row is already known, so it is passed on alone with a count of 1 and the whole table
        // is not searched again.
        return PropertyTable::Get(found.record, found.row, 1, key, out);
    });
}

int OXEL_CALL SetProperty(ModHandle* handle, int index, const char* key,
                          const PropertyValue* value) {
    return Operation::Run("a mod's call of SetProperty", handle, 0, LastError::Clear, [&]() -> int {
        Keyed found;
        if (!FindKey(handle, CtrlRecord(index), "ctrl", index, key, value,
                     "SetProperty wants a key and a value", found)) {
            return 0;
        }
        if (!found.row->writable) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "'%s' is read only", key);
        }
        // Has to come before Set, which overwrites the value that is to be kept. The owner goes
        // with it because DropMod puts values back per mod.
        SavedProperties::Keep(handle, found.record, found.row);
        return PropertyTable::Set(found.record, found.row, 1, key, value);
    });
}

int OXEL_CALL GetPropertyCount(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of GetPropertyCount", handle, 0, LastError::Clear,
                          [&] { return RowCount(CtrlRecord(index)); });
}

// Answers an empty string, not null, when the number or n is out of range. A found name is the
// row's own key text, so the caller must not free it.
const char* OXEL_CALL GetPropertyName(ModHandle* handle, int index, int n) {
    return Operation::Run("a mod's call of GetPropertyName", handle, "", LastError::Clear,
                          [&]() -> const char* {
                              const PropertyRow* row = RowAt(CtrlRecord(index), n);
                              return row != nullptr ? row->key : "";
                          });
}

int OXEL_CALL GetPlacementProperty(ModHandle* handle, int room, int index, const char* key,
                                   PropertyValue* out) {
    return Operation::Run("a mod's call of GetPlacementProperty", handle, 0, LastError::Clear,
                          [&]() -> int {
        Keyed found;
        if (!FindKey(handle, PlacementRecord(room, index), "placement", index, key, out,
                     "GetPlacementProperty wants a key and somewhere to answer", found)) {
            return 0;
        }
        return PropertyTable::Get(found.record, found.row, 1, key, out);
    });
}

int OXEL_CALL SetPlacementProperty(ModHandle* handle, int room, int index, const char* key,
                                   const PropertyValue* value) {
    return Operation::Run("a mod's call of SetPlacementProperty", handle, 0, LastError::Clear,
                          [&]() -> int {
        Keyed found;
        if (!FindKey(handle, PlacementRecord(room, index), "placement", index, key, value,
                     "SetPlacementProperty wants a key and a value", found)) {
            return 0;
        }
        // The same writable flag as for a ctrl, but the refusal is worded for a placement, whose
        // read-only keys matter only while the thing is made.
        if (!found.row->writable) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "'%s' was spent when the thing was made",
                                 key);
        }
        // Unlike SetProperty, nothing is handed to SavedProperties first, so DropMod has no old
        // value to put back for a change made here.
        return PropertyTable::Set(found.record, found.row, 1, key, value);
    });
}

int OXEL_CALL GetPlacementPropertyCount(ModHandle* handle, int room, int index) {
    return Operation::Run("a mod's call of GetPlacementPropertyCount", handle, 0, LastError::Clear,
                          [&] { return RowCount(PlacementRecord(room, index)); });
}

// Counts n over the same rows as GetPlacementPropertyCount, so names run from 0 to that count less
// one.
const char* OXEL_CALL GetPlacementPropertyName(ModHandle* handle, int room, int index, int n) {
    return Operation::Run("a mod's call of GetPlacementPropertyName", handle, "",
                          LastError::Clear, [&]() -> const char* {
                              const PropertyRow* row = RowAt(PlacementRecord(room, index), n);
                              return row != nullptr ? row->key : "";
                          });
}

}  // namespace CtrlOps
