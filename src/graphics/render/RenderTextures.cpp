// Render's textures. A handle from a mod is a texture only while the game's list holds it.
// The white texture is made by the loader for itself, not on a mod's behalf: no mod's unload
// takes it away, and a texture the game released, or one made on an earlier device, is made
// again rather than drawn.
#include "RenderTextures.h"

#include <cstdint>

#include "core/hooks/D3d8.h"
#include "graphics/textures/GameTextureCalls.h"
#include "graphics/textures/TexturePixels.h"
#include "graphics/textures/TextureSnapshot.h"
#include "graphics/textures/TexturesCapability.h"

namespace RenderTextures {

namespace {

struct White {
    GameTexture* texture = nullptr;
    uint32_t incarnation = 0;  // the device it was made on
};
White white;

constexpr uint8_t kWhitePixel[4] = {255, 255, 255, 255};

}  // namespace

void* Resolve(void* handle) { return TextureSnapshot::Resolve(handle); }

void* White() {
    if (TexturesCapability::Table().size == 0) return nullptr;
    if (white.texture != nullptr) {
        if (TextureSnapshot::Resolve(white.texture) != nullptr &&
            white.incarnation == D3d8::Incarnation()) {
            return white.texture;
        }
        Forget();
    }
    white.texture = TexturePixels::Create(1, 1, kWhitePixel, false, true);
    white.incarnation = D3d8::Incarnation();
    return white.texture;
}

void Forget() {
    // Given back only while the game still lists it; one it released is gone already.
    if (white.texture != nullptr) GameTextureCalls::ReleaseIfListed(white.texture);
    white = {};
}

}  // namespace RenderTextures
