// The game's model renderer as model drawing calls it: its slots in their calling forms (all
// thiscall, one argument), and the scene's layer words it is handed. The renderer is found
// through its pointer each time and its table checked for every slot drawing uses.
#pragma once

#include <cstdint>

struct GameTexture;

namespace RendererCalls {

// The layer word the scene's draw uses, and those of layers 1 to 3 after it.
constexpr uint32_t kSceneLayerWordOffset = 0x11180;

// The renderer, or null when its pointer, object or table cannot be read.
void* Renderer();

// The slots of ModelRenderer.h of those names.
void SetTexture(void* renderer, GameTexture* texture);
// The layer slot with the scene's word of that layer, when the word can be read and is not 0.
void UseLayer(void* renderer, uint32_t layer);
void SetWorld(void* renderer, const float m[16]);
void MultiplyWorld(void* renderer, const float m[16]);
void BeginDrawing(void* renderer);  // the begin slot with 0

}  // namespace RendererCalls
