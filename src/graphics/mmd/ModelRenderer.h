// The game's model renderer and a model's render data as the colour and draw hooks reach them:
// through function tables the game owns, each slot read only once the table is readable.
#pragma once

#include <cstdint>

#include "graphics/mmd/GameModel.h"

namespace ModelRenderer {

// The renderer's slots the loader calls or replaces, each thiscall with one argument.
constexpr uint32_t kSetTextureSlot = 10;       // (GameTexture*)
constexpr uint32_t kLayerSlot = 14;            // (the scene's word of the layer)
constexpr uint32_t kSetWorldSlot = 20;         // (const float matrix[16])
constexpr uint32_t kMultiplyWorldSlot = 22;    // (const float matrix[16])
constexpr uint32_t kFreeRenderDataSlot = 29;   // (ModelRenderData*)
constexpr uint32_t kUploadSlot = 30;           // (ModelRenderData*)
constexpr uint32_t kBeginSlot = 35;            // (0)
constexpr uint32_t kSlots = 40;

// The renderer the game keeps at its global, when it and its whole table are readable.
void* Object();
// The entry of one slot of its table, or null without a renderer.
void** SlotEntry(uint32_t slot);
// The render data uploaded, through whatever the slot holds now.
void Upload(ModelRenderData* render);

// The render data's 36-byte vertex array (its table's slot 8), or null.
uint8_t* VertexArray(ModelRenderData* render);
// The render data's own vertex count (+0x1C), or -1 when unreadable.
int32_t VertexCount(const ModelRenderData* render);

}  // namespace ModelRenderer
