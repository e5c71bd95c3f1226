// 2-D drawing on the virtual screen. The game's routines get back-buffer pixels: text and
// rectangles are placed by their bottom-left corner counted from the top, which is where the
// virtual screen's upward y lands; sprites go to the device directly in screen space.
#include "screens/RenderDrawing.h"

#include <array>
#include <cstring>
#include <vector>

#include "core/Api.h"
#include "core/RangeCommitted.h"
#include "platform/D3d8Interface.h"
#include "screens/DeviceCalls.h"
#include "screens/GameRenderer.h"
#include "screens/RenderHooks.h"
#include "screens/SpriteBatch.h"

namespace RenderDrawing {

namespace {

namespace Device8 = D3d8Interface::Device8;

// The longest text handed to the game's text routine.
constexpr size_t kMaxText = 65536;

// D3DRENDERSTATETYPE values and D3DTEXTURESTAGESTATETYPE values used here.
enum : uint32_t {
    kZEnable = 7,
    kZWriteEnable = 14,
    kAlphaTestEnable = 15,
    kSrcBlend = 19,
    kDestBlend = 20,
    kCullMode = 22,
    kAlphaBlendEnable = 27,
    kFogEnable = 28,
    kLighting = 137,
};
// The six values run from 1 to 6 without a gap. Sprites loops over them and stores each at type -
// 1, so kAlphaArg2 lands in slot 5.
enum : uint32_t {
    kColorOp = 1,
    kColorArg1 = 2,
    kColorArg2 = 3,
    kAlphaOp = 4,
    kAlphaArg1 = 5,
    kAlphaArg2 = 6,
};
// Sprites saves and restores by position in this list. A render state it sets must also be listed
// here, or the game would go on drawing with the changed value.
constexpr uint32_t kSavedRenderStates[] = {kZEnable,  kZWriteEnable,     kAlphaTestEnable,
                                           kSrcBlend, kDestBlend,        kCullMode,
                                           kAlphaBlendEnable, kFogEnable, kLighting};
constexpr uint32_t kTriangleList = 4;
constexpr uint32_t kCullNone = 1;
constexpr uint32_t kBlendSrcAlpha = 5;
constexpr uint32_t kBlendInvSrcAlpha = 6;
constexpr uint32_t kOpSelectArg1 = 2;
constexpr uint32_t kOpModulate = 4;
constexpr uint32_t kArgDiffuse = 0;
constexpr uint32_t kArgTexture = 2;

// Shared by the calls of Sprites so that one draw can reuse the memory of the last. Two draws must
// therefore not overlap. Release frees it.
std::vector<SpriteBatch::Vertex> spriteVertices;

using DeviceCalls::Invoke;

// Whether the device's table has every method DrawSprites calls.
bool HasMethods(void* device) {
    return DeviceCalls::HasMethods(
        device, {Device8::SetRenderState, Device8::GetRenderState, Device8::GetTextureStageState,
                 Device8::SetTextureStageState, Device8::SetVertexShader,
                 Device8::DrawPrimitiveUP});
}

// Back-buffer placement of a rectangle given by its virtual bottom-left corner.
std::array<float, 4> Placed(const GameRenderer::View& view, float x, float y, float width,
                            float height) {
    // The corner is a position and goes through FromBottom; width and height are lengths and go
    // through Extent. The result is x, y, width, height, the order in which TexturedRect and Quad
    // pass them on.
    const VirtualScreen screen = view.Screen();
    const VirtualScreen::Point corner = screen.FromBottom(x, y);
    const VirtualScreen::Point extent = screen.Extent(width, height);
    return {corner.x, corner.y, extent.x, extent.y};
}

}  // namespace

// The output order is red, green, blue, alpha, although alpha is the top byte of the input.
// 0x80FF0000 gives 1, 0, 0 and 128 / 255, about 0.5.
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
    // The text is the mod's pointer, so it is checked before the game's routine reads it. length
    // is there for the check and is not used afterwards.
    if (routine == nullptr || !Api::IsCommittedText(text, kMaxText, length)) return;
    if (font == nullptr) font = RenderHooks::DefaultFont();
    const VirtualScreen screen = GameRenderer::Current().Screen();
    const VirtualScreen::Point at = screen.FromBottom(x, y);
    // The one size is converted for both axes, so the text follows the virtual screen's scale
    // across and down separately.
    const VirtualScreen::Point extent = screen.Extent(size, size);
    float position[2] = {at.x, at.y};
    float sizes[2] = {extent.x, extent.y};
    float colours[4];
    ColourFloats(colour, colours);
    routine(font, text, 0, position, sizes, colours, flags, 0);
}

void TexturedRect(void* texture, float x, float y, float width, float height, uint32_t colour) {
    const RenderHooks::QuadRoutine routine = RenderHooks::QuadRoutineNow();
    // Without sprite states nothing is drawn here, whereas Quad merely skips applying them.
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
    // States, colour and texture are set on the renderer before DrawQuad, which is handed only the
    // placement and the texture coordinates.
    if (states != 0) GameRenderer::ApplySpriteStates(view.renderer, states);
    float colours[4];
    ColourFloats(colour, colours);
    GameRenderer::SetColour(view.renderer, colours);
    GameRenderer::BindTexture(view.renderer, texture);
    // Four placement values come first, then the two corners of the texture area: ua, va and ub,
    // vb.
    const float quad[8] = {at[0], at[1], at[2], at[3], ua, va, ub, vb};
    GameRenderer::DrawQuad(view.renderer, quad);
}

// Returns count when the batch was submitted and 0 when it was refused before any device state
// changed. There is no partial result.
int Sprites(void* texture, const SpriteItem* items, int count) {
    const GameRenderer::View view = GameRenderer::Current();
    if (!view.Drawable() || items == nullptr || count <= 0) return 0;
    // The array is the mod's: its whole length must be there before a byte is read, and the
    // vertices it makes must fit the address space.
    const auto sprites = static_cast<size_t>(count);
    // The count limit is tested first, so the byte length is worked out only for a bounded count.
    // HasMethods comes last and covers the device methods invoked below.
    if (sprites > SpriteBatch::kMaxSprites ||
        !RangeCommitted(items, sprites * sizeof(SpriteItem), Access::kReadMask) ||
        !HasMethods(view.device)) {
        return 0;
    }
    // Built before the first state is touched, so a failure to get memory here leaves the device
    // as the game had it.
    SpriteBatch::Build(items, sprites, view.Screen(), spriteVertices);

    void* device = view.device;
    uint32_t savedStates[sizeof kSavedRenderStates / sizeof kSavedRenderStates[0]] = {};
    uint32_t savedStages[6] = {};
    // From here to the restoring loops at the end there must be no early return, or the game would
    // keep the states of this draw.
    for (size_t i = 0; i < std::size(kSavedRenderStates); ++i) {
        Invoke<int32_t>(device, Device8::GetRenderState, kSavedRenderStates[i], &savedStates[i]);
    }
    for (uint32_t type = kColorOp; type <= kAlphaArg2; ++type) {
        Invoke<int32_t>(device, Device8::GetTextureStageState, 0u, type, &savedStages[type - 1]);
    }

    // With depth, alpha test, fog, lighting and culling off, the sprites land in array order over
    // what is there. Blending gives source times alpha plus background times one minus alpha: at
    // alpha 0.25, a quarter sprite and three quarters background.
    const std::pair<uint32_t, uint32_t> states[] = {
        {kZEnable, 0},          {kZWriteEnable, 0},          {kAlphaTestEnable, 0},
        {kCullMode, kCullNone}, {kFogEnable, 0},             {kLighting, 0},
        {kAlphaBlendEnable, 1}, {kSrcBlend, kBlendSrcAlpha}, {kDestBlend, kBlendInvSrcAlpha}};
    for (const auto& [state, value] : states) {
        Invoke<int32_t>(device, Device8::SetRenderState, state, value);
    }
    // A null texture is accepted here, unlike in TexturedRect and Quad, and selects the plain
    // colour setup below.
    GameRenderer::BindTexture(view.renderer, texture);
    const bool textured = texture != nullptr;
    // Modulate multiplies texture by vertex colour, so 0.5 and 0.5 give 0.25. Without a texture
    // the first argument, the vertex colour, is taken alone and the second has no effect.
    const uint32_t op = textured ? kOpModulate : kOpSelectArg1;
    const uint32_t arg1 = textured ? kArgTexture : kArgDiffuse;
    const std::pair<uint32_t, uint32_t> stages[] = {{kColorOp, op},           {kAlphaOp, op},
                                                    {kColorArg1, arg1},       {kAlphaArg1, arg1},
                                                    {kColorArg2, kArgDiffuse}, {kAlphaArg2, kArgDiffuse}};
    for (const auto& [type, value] : stages) {
        Invoke<int32_t>(device, Device8::SetTextureStageState, 0u, type, value);
    }
    // Direct3D 8 takes a fixed vertex format code through SetVertexShader when no shader is used.
    Invoke<int32_t>(device, Device8::SetVertexShader, SpriteBatch::kVertexFormat);

    // Each chunk is drawn straight from the vector's memory. A triangle list takes three vertices
    // per triangle, so a chunk reads 3 * triangles vertices from first.
    SpriteBatch::ForEachChunk(spriteVertices, [&](const SpriteBatch::Vertex* first,
                                                  uint32_t triangles) {
        Invoke<int32_t>(device, Device8::DrawPrimitiveUP, kTriangleList, triangles,
                        static_cast<const void*>(first),
                        static_cast<uint32_t>(sizeof(SpriteBatch::Vertex)));
    });

    for (size_t i = 0; i < std::size(kSavedRenderStates); ++i) {
        Invoke<int32_t>(device, Device8::SetRenderState, kSavedRenderStates[i], savedStates[i]);
    }
    for (uint32_t type = kColorOp; type <= kAlphaArg2; ++type) {
        Invoke<int32_t>(device, Device8::SetTextureStageState, 0u, type, savedStages[type - 1]);
    }
    return count;
}

// Swapping with an empty vector gives the memory back; clear() would keep the capacity.
void Release() { std::vector<SpriteBatch::Vertex>().swap(spriteVertices); }

}  // namespace RenderDrawing
