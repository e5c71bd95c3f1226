// The mod screen's shapes straight onto the game's device: untextured rectangles and the icons'
// textured quads as two-triangle fans in back-buffer pixels, and the icons themselves, loaded
// through the game's texture manager (so its file request reaches PackageHook, which answers
// from the mod's archive) and given back at shutdown.
#include <cstdint>
#include <string>

#include "ModScreenCapability.h"
#include "ModScreenState.h"
#include "core/log/Log.h"
#include "graphics/shared/DeviceCalls.h"
#include "graphics/shared/DrawStates.h"
#include "graphics/shared/GameRenderer.h"
#include "graphics/shared/GameTexture.h"
#include "graphics/shared/SpriteBatch.h"
#include "graphics/textures/GameTextureCalls.h"
#include "graphics/textures/TextureSnapshot.h"
#include "modhost/ModManifest.h"
#include "modhost/Overrides.h"
#include "platform/D3d8Interface.h"

namespace ModScreenCapability {

namespace {

namespace Device8 = D3d8Interface::Device8;

// Untextured screen vertices; the icons take the sprites' vertices.
constexpr uint32_t kColourFormat = D3d8Interface::Fvf::XyzRhw | D3d8Interface::Fvf::Diffuse;

struct ColourVertex {
    float x, y, z, rhw;
    uint32_t colour;
};
static_assert(sizeof(ColourVertex) == 20);

template <typename Vertex>
void DrawFan(const Vertex (&corners)[4]) {
    DeviceCalls::Invoke<int32_t>(Screen().device, Device8::DrawPrimitiveUP,
                                 D3d8Interface::Primitive::TriangleFan, 2u,
                                static_cast<const void*>(corners),
                                static_cast<uint32_t>(sizeof(Vertex)));
}

bool EndsWithBmp(const std::string& path) {
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".bmp") == 0;
}

}  // namespace

void Begin2D(void* renderer) {
    void* device = Screen().device;
    if (renderer != nullptr) GameRenderer::BindTexture(renderer, nullptr);
    DrawStates::SetStage(device, false);
    DeviceCalls::Invoke<int32_t>(device, Device8::SetVertexShader, kColourFormat);
}

void TextStage() { DrawStates::SetStage(Screen().device, true); }

void DrawRect(uint32_t colour, float x, float y, float w, float h) {
    const VirtualScreen& s = Screen().screen;
    const float left = x * s.sx, top = y * s.sy, right = (x + w) * s.sx, bottom = (y + h) * s.sy;
    const ColourVertex corners[4] = {{left, top, 0, 1, colour},
                                     {right, top, 0, 1, colour},
                                     {right, bottom, 0, 1, colour},
                                     {left, bottom, 0, 1, colour}};
    DrawFan(corners);
}

bool DrawIcon(void* renderer, GameTexture* icon, float x, float y) {
    // The game may have let the record or its device texture go since it was loaded.
    if (!TextureSnapshot::InListNow(icon) || icon->deviceTexture == nullptr) return false;
    if (!GameRenderer::BindTexture(renderer, icon)) return false;
    DeviceCalls::Invoke<int32_t>(Screen().device, Device8::SetVertexShader,
                                SpriteBatch::kVertexFormat);
    const VirtualScreen& s = Screen().screen;
    const float left = (x + 20) * s.sx, top = (y + 6) * s.sy;
    const float right = (x + 76) * s.sx, bottom = (y + 62) * s.sy;
    constexpr uint32_t kWhite = 0xFFFFFFFF;
    const SpriteBatch::Vertex corners[4] = {{left, top, 0, 1, kWhite, 0, 0},
                                       {right, top, 0, 1, kWhite, 1, 0},
                                       {right, bottom, 0, 1, kWhite, 1, 1},
                                       {left, bottom, 0, 1, kWhite, 0, 1}};
    DrawFan(corners);
    return true;
}

GameTexture* Icon(const ModManifest& manifest) {
    State& state = Screen();
    for (const auto& [id, texture] : state.icons) {
        if (id == manifest.id) return texture;
    }
    GameTexture* texture = nullptr;
    const std::string path = Overrides::IconPath(manifest);
    if (!path.empty() && GameTextureCalls::HasLoadOrFind()) {
        texture = GameTextureCalls::LoadOrFind(path.c_str(), 0, EndsWithBmp(path) ? 0 : 1);
        if (texture == nullptr) {
            Log::Write(LogLevel::Warn, "The icon of '%s' was not loaded", manifest.id.c_str());
        }
    }
    state.icons.emplace_back(manifest.id, texture);
    return texture;
}

void ReleaseIcons() {
    State& state = Screen();
    for (const auto& [id, texture] : state.icons) {
        // Only a record the game still lists: one it has freed is not touched.
        if (texture != nullptr) GameTextureCalls::ReleaseIfListed(texture);
    }
    state.icons.clear();
}

}  // namespace ModScreenCapability
