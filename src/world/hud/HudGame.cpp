/*
 * Reaches the game's HUD data through addresses shifted to where the game is loaded, testing the
 * memory before handing out a pointer. Callers start from the block, follow the pointer stored
 * inside it to the image array record, and from there reach the items. The row table says where
 * each keyed value lies in the block. Two game routines do the image work: one reads an image from
 * a parser, the other adds an element to the array.
 */
#include "world/hud/HudGame.h"

#include "core/game/GameRoutine.h"
#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"
#include "graphics/shared/GraphicsGame.h"

namespace HudGame {

namespace {

// A writable row of consecutive floats: "items.size" at 84 with a count of 2 covers bytes 84 to
// 91.
constexpr PropertyRow Floats(const char* key, uint32_t offset, uint32_t count) {
    return PropertyRow{key, offset, PropertyRow::kFloats, count, 0, 0, true};
}

constexpr PropertyRow kRows[kRowCount] = {
    Floats("items.start_pos", 68, 2),
    Floats("items.offs", 76, 2),
    Floats("items.size", 84, 2),
    {"item_frame.texture", 92, PropertyRow::kGameObject, 0, 0, GraphicsGame::kTextureByName,
     true},
    Floats("item_frame.size", 108, 2),
    Floats("points_pos", 196, 2),
    Floats("pbar_offs", 44, 2),
    {"bonus_pulse_scale", 52, PropertyRow::kFloat, 1, 0, 0, true},
    {"life_pulse_scale", 56, PropertyRow::kFloat, 1, 0, 0, true},
    {"life_pulse_time", 60, PropertyRow::kFloat, 1, 0, 0, true},
};

using ReaderRoutine = void(__attribute__((cdecl)) *)(void* parser, uint8_t* item);
using AppendRoutine = uint8_t*(__attribute__((thiscall)) *)(ImageArray* images, uint8_t** items,
                                                            int32_t* count);

}  // namespace

const PropertyRow* Rows() { return kRows; }

uint8_t* Block() {
    auto* block = reinterpret_cast<uint8_t*>(HostModule::GameAddress(kBlockAddress));
    return Memory::IsCommitted(block, kBlockSize) ? block : nullptr;
}

ImageArray* Images(uint8_t* block) {
    if (block == nullptr) return nullptr;
    // Read without a test, so a non-null block must already be known to be mapped, as one from
    // Block is.
    ImageArray* images = *reinterpret_cast<ImageArray**>(block + kImagesOffset);
    return Memory::IsCommitted(images, sizeof *images) ? images : nullptr;
}

uint8_t* Items(const ImageArray& images) {
    return Memory::IsCommittedArray(images.items, images.count, kImageSize) ? images.items : nullptr;
}

bool RoutinesMapped() {
    return GameRoutineAt<ReaderRoutine>(kImageReaderAddress) != nullptr &&
           GameRoutineAt<AppendRoutine>(kImageAppendAddress) != nullptr;
}

void ReadImage(void* parser, uint8_t* item) {
    if (const auto read = GameRoutineAt<ReaderRoutine>(kImageReaderAddress)) read(parser, item);
}

uint8_t* Append(ImageArray* images) {
    const auto append = GameRoutineAt<AppendRoutine>(kImageAppendAddress);
    // The routine receives the addresses of both fields, so an items pointer read before the call
    // may be stale after it.
    return append != nullptr ? append(images, &images->items, &images->count) : nullptr;
}

}  // namespace HudGame
