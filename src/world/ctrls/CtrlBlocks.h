// The block property index: the keys of the fifteen ctrl blocks (ids 1..8 and 11..17), each a
// PropertyRow over the block record, and the block names the game's classes carry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/mods/PropertyRow.h"

namespace CtrlBlocks {

struct Block {
    uint32_t id;
    const PropertyRow* rows;
    size_t count;
};

// The block of that id, or null (9, 10, a kind, anything else).
const Block* Find(uint32_t blockId);
// The name of a block id 1..17, else null.
const char* NameOf(uint32_t blockId);
// The block's tag row, or null when it keeps no tag.
const PropertyRow* TagRow(const Block& block);

}  // namespace CtrlBlocks
