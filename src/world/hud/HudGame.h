// The game's HUD block, its image array and the two routines that fill and grow that array, at
// their fixed addresses. Each call answers null or false when what it needs is not mapped;
// nothing here sets a mod's error.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/mods/PropertyRow.h"

namespace HudGame {

// Addresses at the preferred base.
constexpr uint32_t kBlockAddress = 0x6947D8;
constexpr uint32_t kImageReaderAddress = 0x449950;
constexpr uint32_t kImageAppendAddress = 0x44AE40;

constexpr size_t kBlockSize = 208;
// The image array record's address inside the block.
constexpr uint32_t kImagesOffset = 16;
// The game's image reader fills it; the loader only copies it.
constexpr size_t kImageSize = 40;

struct ImageArray {
    uint8_t* items;  // count items of kImageSize bytes
    int32_t count;
};
static_assert(sizeof(ImageArray) == 8, "the image array record");

// The ten values of the block a mod reaches by key, in table order.
constexpr size_t kRowCount = 10;
const PropertyRow* Rows();

// The block when its 208 bytes are mapped, else null.
uint8_t* Block();
// The block's image array record when it has one and its 8 bytes are mapped, else null.
ImageArray* Images(uint8_t* block);
// The array's items when its pointer is set and count items are mapped, else null.
uint8_t* Items(const ImageArray& images);

// Both fixed routines mapped.
bool RoutinesMapped();
// The game's image reader over the block the parser stands on, into a zeroed item.
void ReadImage(void* parser, uint8_t* item);
// One more element of the array, or null when the game refuses.
uint8_t* Append(ImageArray* images);

}  // namespace HudGame
