// What the ctrls operations share: the ctrl of an index or the table's ApiError 1, and the
// block a record carries.
#pragma once

#include "core/mods/ModError.h"
#include "world/access/WorldRecords.h"
#include "world/ctrls/CtrlBlocks.h"
#include "world/ctrls/CtrlWalk.h"

namespace CtrlCall {

// The ctrl, or null with ApiError 1: the format names the index with one %d.
inline GameEntity* Ctrl(ModHandle* handle, int index, const char* missing) {
    GameEntity* entity = CtrlWalk::At(index);
    if (entity == nullptr) ModError::Set(handle, OXEL_ERROR_NOT_FOUND, missing, index);
    return entity;
}

// The block of a readable record's first word, or null.
inline const CtrlBlocks::Block* BlockOf(const Placement* record) {
    return record != nullptr ? CtrlBlocks::Find(record->placementClass) : nullptr;
}

}  // namespace CtrlCall
