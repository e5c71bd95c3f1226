/*
 * Calls the game's renderer through its method table. Renderer() finds the object and checks that
 * the slots used here are filled; the other functions take that pointer and call without checking
 * it again, so a non-null result from Renderer() has to come first.
 */
#include "graphics/mmd/RendererCalls.h"

#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"
#include "graphics/mmd/ModelRenderer.h"
#include "graphics/shared/GraphicsGame.h"

namespace {

using namespace ModelRenderer;

template <typename Argument>
void Call(void* renderer, uint32_t slot, Argument argument) {
    using Method = void(__attribute__((thiscall)) *)(void*, Argument);
    // The object's first word points at its method table, and the renderer itself is passed as the
    // thiscall object.
    reinterpret_cast<Method>((*static_cast<void***>(renderer))[slot])(renderer, argument);
}

}  // namespace

namespace RendererCalls {

void* Renderer() {
    void* renderer = ModelRenderer::Object();
    if (renderer == nullptr) return nullptr;
    auto* const* table = *static_cast<void** const*>(renderer);
    static_assert(kBeginSlot < ModelRenderer::kSlots);
    // One empty slot rejects the whole renderer, since Call jumps through an entry untested.
    for (const uint32_t slot : {kSetTextureSlot, kLayerSlot, kSetWorldSlot, kMultiplyWorldSlot,
                                kBeginSlot}) {
        if (table[slot] == nullptr) return nullptr;
    }
    return renderer;
}

void SetTexture(void* renderer, GameTexture* texture) { Call(renderer, kSetTextureSlot, texture); }

void UseLayer(void* renderer, uint32_t layer) {
    // Layer words lie four bytes apart: layer 2 is read at 0x11180 + 8 = 0x11188 into the scene.
    const auto* word = reinterpret_cast<const uint32_t*>(
        HostModule::GameAddress(GraphicsGame::kScene) + kSceneLayerWordOffset + 4 * layer);
    if (!Memory::IsCommitted(word, sizeof *word) || *word == 0) return;
    Call(renderer, kLayerSlot, *word);
}

void SetWorld(void* renderer, const float m[16]) { Call(renderer, kSetWorldSlot, m); }

void MultiplyWorld(void* renderer, const float m[16]) { Call(renderer, kMultiplyWorldSlot, m); }

void BeginDrawing(void* renderer) { Call(renderer, kBeginSlot, 0u); }

}  // namespace RendererCalls
