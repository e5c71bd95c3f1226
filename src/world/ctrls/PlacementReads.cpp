// The ctrl placements of a room: how many, and what one carries.
#include "core/memory/CommittedMemory.h"
#include "core/mods/Operation.h"
#include "world/ctrls/CtrlCall.h"
#include "world/ctrls/CtrlIds.h"
#include "world/ctrls/CtrlOperations.h"
#include "world/shared/ModRecord.h"

namespace CtrlOps {

int OXEL_CALL GetPlacementCount(ModHandle* handle, int room) {
    return Operation::Run("a mod's call of GetPlacementCount", handle, 0, LastError::Clear,
                          [&] { return CtrlWalk::PlacementCount(CtrlWalk::Room(room)); });
}

// The record is looked up before out is checked, so a bad index reports "not found" even when out
// is null. Both failures leave out unwritten.
int OXEL_CALL GetPlacement(ModHandle* handle, int room, int index, CtrlPlacementInfo* out) {
    return Operation::Run("a mod's call of GetPlacement", handle, 0, LastError::Clear, [&]() -> int {
        RoomBody* body = CtrlWalk::Room(room);
        Placement* record = CtrlWalk::PlacementAt(body, index);
        if (record == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "room %d holds no placement %d",
                                 room, index);
        }
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetPlacement was given nowhere to answer");
        }
        // Filled in locally, so out is touched only by the one Write at the end, once every field
        // has its value.
        CtrlPlacementInfo info{};
        info.size = sizeof info;
        info.blockId = static_cast<int32_t>(record->placementClass);
        const char* name = CtrlBlocks::NameOf(record->placementClass);
        info.blockName = name != nullptr ? name : "";
        // Stays "" when the record has no known block, the block has no tag row, or the field's
        // memory cannot be read.
        info.tag = "";
        const CtrlBlocks::Block* block = CtrlCall::BlockOf(record);
        if (const PropertyRow* row = block != nullptr ? CtrlBlocks::TagRow(*block) : nullptr) {
            // The row's offset counts bytes from the start of the record, hence the cast before
            // adding: an offset of 32 means 32 bytes in, not 32 records.
            const char* field = reinterpret_cast<const char*>(record) + row->offset;
            // This points into the record itself, not at a copy, so the pointer must not be used
            // after the record is freed.
            if (Memory::IsCommitted(field, PropertyRow::kTextReadBytes)) info.tag = field;
        }
        info.id = CtrlIds::IdOf(body, record);
        return ModRecord::Write(out, info) != 0 ? 1 : 0;
    });
}

}  // namespace CtrlOps
