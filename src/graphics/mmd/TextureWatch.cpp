// The renderer's set-texture slot, replaced by a routine that notes its argument and calls on.
#include "graphics/mmd/TextureWatch.h"

#include "core/hooks/SlotPatch.h"
#include "core/log/Log.h"
#include "graphics/mmd/ModelRenderer.h"

namespace {

struct Watch {
    SlotPatch::Patch patch;
    GameTexture* last = nullptr;
    // Tells a renderer set to no texture from one not seen yet, as last is null in both cases.
    bool recorded = false;
};

Watch& State() {
    static Watch watch;
    return watch;
}

using SetTexture = void(__attribute__((thiscall)) *)(void* renderer, GameTexture* texture);

// Called by the game through the replaced slot, so its calling form has to match SetTexture. The
// texture is noted before the call goes on to the original.
__attribute__((thiscall)) void SetTextureWatched(void* renderer, GameTexture* texture) {
    Watch& watch = State();
    watch.last = texture;
    watch.recorded = true;
    if (watch.patch.original != nullptr) {
        reinterpret_cast<SetTexture>(watch.patch.original)(renderer, texture);
    }
}

}  // namespace

namespace TextureWatch {

bool Place() {
    Watch& watch = State();
    // A second patch could take this watch for the original, which would then call itself.
    if (watch.patch.slot != nullptr) return true;
    void** entry = ModelRenderer::SlotEntry(ModelRenderer::kSetTextureSlot);
    if (entry == nullptr || *entry == nullptr ||
        !SlotPatch::Place(watch.patch, entry, reinterpret_cast<void*>(&SetTextureWatched))) {
        return false;
    }
    Log::Write(LogLevel::Info,
               "Watching the texture the renderer is on, so a mod's own draw can put it back");
    return true;
}

bool Placed() { return State().patch.slot != nullptr; }

void Note(GameTexture* texture) {
    Watch& watch = State();
    watch.last = texture;
    watch.recorded = true;
}

// The texture is written even when the result is false, and is null then; a true result can come
// with null too.
bool Recorded(GameTexture*& texture) {
    const Watch& watch = State();
    texture = watch.last;
    return watch.recorded;
}

void Uninstall() {
    Watch& watch = State();
    // Put back before the fields are cleared, so a call through the slot cannot fill them again.
    SlotPatch::Restore(watch.patch);
    watch.last = nullptr;
    watch.recorded = false;
}

}  // namespace TextureWatch
