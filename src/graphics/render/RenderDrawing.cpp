// 2-D drawing on the virtual screen. The game's routines get back-buffer pixels: text and
// rectangles are placed by their bottom-left corner counted from the top, which is where the
// virtual screen's upward y lands; sprites go to the device directly in screen space.
#include "RenderDrawing.h"

#include <array>
#include <cstring>
#include <vector>

#include "RenderHooks.h"
#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"
#include "graphics/shared/DeviceCalls.h"
#include "graphics/shared/DrawStates.h"
#include "graphics/shared/GameFonts.h"
#include "graphics/shared/GameRenderer.h"
#include "graphics/shared/SpriteBatch.h"
#include "platform/D3d8Interface.h"

namespace RenderDrawing {

namespace {

namespace Device8 = D3d8Interface::Device8;

// The longest text handed to the game's text routine.
constexpr size_t kMaxText = 65536;


std::vector<SpriteBatch::Vertex> spriteVertices;

// Back-buffer placement of a rectangle given by its virtual bottom-left corner.
std::array<float, 4> Placed(const GameRenderer::View& view, float x, float y, float width,
                            float height) {
    const VirtualScreen screen = view.Screen();
    const VirtualScreen::Point corner = screen.FromBottom(x, y);
    const VirtualScreen::Point extent = screen.Extent(width, height);
    return {corner.x, corner.y, extent.x, extent.y};
}

}  // namespace

void ColourFloats(uint32_t argb, float out[4]) {
    out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    out[3] = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
}

void Text(void* font, float x, float y, const char* text, float size, uint32_t colour,
          uint32_t flags) {
    const RenderHooks::TextRoutine routine = RenderHooks::TextRoutineNow();
    size_t length = 0;
    if (routine == nullptr || !Memory::IsCommittedText(text, kMaxText, length)) return;
    // The game's routine reads the font's glyphs and their textures: only a font of the game's
    // is one it can read.
    if (font == nullptr) {
        font = GameFonts::DefaultFont();
    } else if (!GameFonts::IsGameFont(font)) {
        return;
    }
    const VirtualScreen screen = GameRenderer::Current().Screen();
    const VirtualScreen::Point at = screen.FromBottom(x, y);
    const VirtualScreen::Point extent = screen.Extent(size, size);
    float position[2] = {at.x, at.y};
    float sizes[2] = {extent.x, extent.y};
    float colours[4];
    ColourFloats(colour, colours);
    routine(font, text, 0, position, sizes, colours, flags, 0);
}

void TexturedRect(void* texture, float x, float y, float width, float height, uint32_t colour) {
    const RenderHooks::QuadRoutine routine = RenderHooks::QuadRoutineNow();
    if (routine == nullptr || texture == nullptr || RenderHooks::SpriteStates() == 0) return;
    const std::array<float, 4> at = Placed(GameRenderer::Current(), x, y, width, height);
    float colours[4];
    ColourFloats(colour, colours);
    routine(texture, at[0], at[1], at[2], at[3], 0, colours, 0, 0);
}

void Quad(void* texture, float x, float y, float width, float height, float ua, float va,
          float ub, float vb, uint32_t colour) {
    const GameRenderer::View view = GameRenderer::Current();
    if (view.renderer == nullptr || texture == nullptr) return;
    const std::array<float, 4> at = Placed(view, x, y, width, height);
    const uint32_t states = RenderHooks::SpriteStates();
    if (states != 0) GameRenderer::ApplySpriteStates(view.renderer, states);
    float colours[4];
    ColourFloats(colour, colours);
    GameRenderer::SetColour(view.renderer, colours);
    GameRenderer::BindTexture(view.renderer, texture);
    const float quad[8] = {at[0], at[1], at[2], at[3], ua, va, ub, vb};
    GameRenderer::DrawQuad(view.renderer, quad);
}

int Sprites(void* texture, const SpriteItem* items, int count) {
    const GameRenderer::View view = GameRenderer::Current();
    if (!view.Drawable() || items == nullptr || count <= 0) return 0;
    // The array is the mod's: its whole length must be there before a byte is read, and the
    // vertices it makes must fit the address space.
    const auto sprites = static_cast<size_t>(count);
    if (sprites > SpriteBatch::kMaxSprites ||
        !RangeCommitted(items, sprites * sizeof(SpriteItem), Access::kReadMask) ||
        !DrawStates::HasMethods(view.device)) {
        return 0;
    }
    SpriteBatch::Build(items, sprites, view.Screen(), spriteVertices);

    void* device = view.device;
    DrawStates::Saved saved(device);
    saved.SetFlat();
    GameRenderer::BindTexture(view.renderer, texture);
    DrawStates::SetStage(device, texture != nullptr);
    DeviceCalls::Invoke<int32_t>(device, Device8::SetVertexShader, SpriteBatch::kVertexFormat);

    SpriteBatch::ForEachChunk(spriteVertices, [&](const SpriteBatch::Vertex* first,
                                                  uint32_t triangles) {
        DeviceCalls::Invoke<int32_t>(device, Device8::DrawPrimitiveUP,
                                     D3d8Interface::Primitive::TriangleList, triangles,
                                    static_cast<const void*>(first),
                                    static_cast<uint32_t>(sizeof(SpriteBatch::Vertex)));
    });

    return count;
}

void Release() { std::vector<SpriteBatch::Vertex>().swap(spriteVertices); }

}  // namespace RenderDrawing
