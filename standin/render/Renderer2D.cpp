// The game's renderer object and 2-D routines. Each quad is two triangles of screen-space
// vertices (XYZRHW, diffuse, one texture pair) drawn with DrawPrimitiveUP on the renderer's
// device; text is one quad per glyph cell, read from the font it is drawn in.
#include "Renderer2D.h"

#include <cstring>
#include <vector>

#include "standin/direct3d/Direct3D.h"
#include "standin/image/GameAddresses.h"
#include "standin/fonts/GameFonts.h"
#include "standin/image/GameImage.h"
#include "standin/stage/SceneRoutines.h"

namespace Standin::Renderer {

namespace {

namespace Device8 = D3d8Interface::Device8;

// The bits are the Direct3D 8 vertex format flags for XYZRHW (0x004), one diffuse colour (0x040)
// and one texture coordinate pair (0x100), which add up to 0x144.
constexpr uint32_t kScreenVertexFormat = 0x144;
constexpr uint32_t kWindowHandle = 0x00010F2C;
// The state word the game's 2-D drawing applies; any non-zero word.
constexpr uint32_t kSpriteStatesWord = 0x2D;

// The field order is the one the vertex format prescribes: position, then diffuse colour, then
// texture pair. Moving a field would make the device read a colour as a coordinate, and the size
// doubles as the stride handed to DrawPrimitiveUP: 16 + 4 + 8 = 28 bytes.
struct Vertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(Vertex) == 28);

// What the draw routines were asked to draw since the last Reset, kept whether or not a device was
// there to draw on.
struct Ledger {
    std::vector<TextDraw> texts;
    std::vector<ColourDraw> colours;
    uint32_t staleGlyphs = 0;
};
Ledger& TheLedger() {
    static Ledger ledger;
    return ledger;
}

// The one renderer record. Attach writes its address into the game's pointer, so it must have
// static lifetime; SetUp, Attach and Detach blank it in place.
Record renderer{};
// Borrowed, not owned: DrawTextRoutine looks textures up through it, so the image must outlive the
// drawing. While it is null, a glyph with a texture counts as stale.
const GameImage* setUpIn = nullptr;  // the image the draw pointers were set up in

// Reads the pointer out of the raw texture record by offset; memcpy avoids assuming the record's
// type or alignment. Null passes through as null, which unbinds the stage.
void* DeviceTextureOf(const void* texture) {
    if (texture == nullptr) return nullptr;
    void* deviceTexture;
    std::memcpy(&deviceTexture,
                static_cast<const uint8_t*>(texture) + kTextureDeviceTextureOffset,
                sizeof deviceTexture);
    return deviceTexture;
}

// Remembers the game's texture record, not the device texture inside it, and does so even without
// a device. Stage 0 is the one the quads sample.
void Bind(Record& target, void* texture) {
    target.boundTexture = texture;
    if (target.device != nullptr) {
        Direct3D::Invoke<int32_t>(target.device, Device8::SetTexture, 0u,
                                  DeviceTextureOf(texture));
    }
}

// ---- The renderer's methods ------------------------------------------------------------------

__attribute__((thiscall)) void SetColour(Record* self, const float* colour) {
    // A null colour leaves the previous one in force for the next DrawQuadMethod.
    if (colour != nullptr) std::memcpy(self->colour, colour, sizeof self->colour);
}

__attribute__((thiscall)) void BindTexture(Record* self, void* texture) { Bind(*self, texture); }

// Z off, alpha blending on: what the game's 2-D drawing needs.
__attribute__((thiscall)) void ApplySpriteStates(Record* self, uint32_t states) {
    // Stored before the device check, so the record shows the last states asked for even when
    // there is no device to apply them to.
    self->spriteStates = states;
    if (self->device == nullptr) return;
    Direct3D::Invoke<int32_t>(self->device, Device8::SetRenderState, 7u, 0u);   // ZENABLE
    Direct3D::Invoke<int32_t>(self->device, Device8::SetRenderState, 27u, 1u);  // ALPHABLEND
}

// Takes its colour from the last SetColour and its texture from whatever was bound last, so both
// must be set beforehand. y is the bottom edge: with y = 100 and height = 20 the quad spans 80 to
// 100.
__attribute__((thiscall)) void DrawQuadMethod(Record* self, float x, float y, float width,
                                              float height, float ua, float va, float ub,
                                              float vb) {
    DrawQuad(self->device, x, y - height, x + width, y, ua, va, ub, vb, Argb(self->colour));
}

// Slots are written as byte offsets divided by the four-byte pointer size, so 0x48 is entry 18 of
// 24. Entries not assigned here stay null and must not be called. The table is static because the
// record keeps a pointer to it.
void** MethodTable() {
    static void* table[0x60 / 4] = {};
    table[0x18 / 4] = reinterpret_cast<void*>(&SetColour);
    table[0x28 / 4] = reinterpret_cast<void*>(&BindTexture);
    table[0x38 / 4] = reinterpret_cast<void*>(&ApplySpriteStates);
    table[0x48 / 4] = Scene::SetProjectionMethod();
    table[0x4C / 4] = Scene::SetViewMethod();
    table[0x50 / 4] = Scene::SetWorldMethod();
    table[0x5C / 4] = reinterpret_cast<void*>(&DrawQuadMethod);
    return table;
}

// ---- The routines of the draw pointers -------------------------------------------------------

// The game's text routine reads the font it is handed as font data: each character's glyph
// and, for a glyph that has one, its texture record. Each character takes a cell of the
// text's size, drawn with its glyph's texture when the font is loaded.
__attribute__((cdecl)) void DrawTextRoutine(const void* font, const char* text, uint32_t,
                                            float* position, float* size, float* colour,
                                            uint32_t flags, uint32_t) {
    if (text == nullptr || position == nullptr || size == nullptr || colour == nullptr) return;
    const auto* data = static_cast<const FontData*>(font);
    // The text is copied into the entry, so the log stays valid after the caller reuses its
    // buffer; the empty colour is filled by the copy below.
    TextDraw draw{font, text, position[0], position[1], size[0], size[1], {}, flags};
    std::memcpy(draw.colour, colour, sizeof draw.colour);
    const uint32_t argb = Argb(colour);
    for (size_t i = 0; i < draw.text.size(); ++i) {
        // The cast keeps bytes from 0x80 up as positive indexes: 0xE9 is glyph 233, where a signed
        // char would give -23.
        const FontGlyph& glyph = data->glyphs[static_cast<unsigned char>(draw.text[i])];
        // The texture is checked before Bind reads from its record. A stale glyph is counted and
        // skipped, but its cell stays empty, since the position comes from the index. A glyph
        // without a texture passes and is drawn as a plain cell.
        if (glyph.texture != nullptr &&
            (setUpIn == nullptr || !GameFonts::IsLiveTexture(*setUpIn, glyph.texture))) {
            ++TheLedger().staleGlyphs;
            continue;
        }
        Bind(renderer, glyph.texture);
        // Cells advance by the fixed size, not by glyph width: from x = 10 with width 8, the third
        // character covers 26 to 34.
        const float left = position[0] + static_cast<float>(i) * size[0];
        const bool textured = glyph.texture != nullptr;
        // The glyph stores an origin and an extent, so the far corner is their sum; an untextured
        // cell falls back to the range 0 to 1.
        DrawQuad(renderer.device, left, position[1] - size[1], left + size[0], position[1],
                 textured ? glyph.u : 0, textured ? glyph.v : 0,
                 textured ? glyph.u + glyph.width : 1, textured ? glyph.v + glyph.height : 1,
                 argb);
    }
    // One entry per call that passes the null checks, even if its glyphs were stale or no device
    // was attached.
    TheLedger().texts.push_back(draw);
}

__attribute__((cdecl)) void DrawQuadRoutine(void* texture, float x, float y, float width,
                                            float height, uint32_t, float* colour, uint32_t,
                                            uint32_t) {
    if (colour == nullptr) return;
    // The texture stays bound after the call, so a later draw that binds nothing itself would
    // still use it.
    Bind(renderer, texture);
    DrawQuad(renderer.device, x, y - height, x + width, y, 0, 0, 1, 1, Argb(colour));
}

__attribute__((cdecl)) void DrawColourRoutine(float x, float y, float width, float height,
                                              uint32_t, float* colour, uint32_t) {
    if (colour == nullptr) return;
    ColourDraw draw{};
    std::memcpy(draw.colour, colour, sizeof draw.colour);
    TheLedger().colours.push_back(draw);
    // Unbinds whatever an earlier text or quad left on the stage; otherwise the plain colour would
    // be mixed with that texture.
    Bind(renderer, nullptr);
    DrawQuad(renderer.device, x, y - height, x + width, y, 0, 0, 1, 1, Argb(colour));
}

// The game's pointers are 32-bit words, so the routine's address is narrowed to that width. This
// relies on a 32-bit build.
template <typename Routine>
void SetPointer(const GameImage& image, uint32_t address, Routine routine) {
    *image.At<uint32_t>(address) =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(routine));
}

}  // namespace

// Clamping keeps each channel within its eight bits, so none spills into its neighbour, and adding
// 0.5 rounds to nearest. {1, 0.5, 0, 1} gives 0xFFFF8000: 0.5 becomes 128, and alpha moves from
// last place to the top byte.
uint32_t Argb(const float colour[4]) {
    auto channel = [](float value) {
        if (value <= 0.0f) return 0u;
        if (value >= 1.0f) return 255u;
        return static_cast<uint32_t>(value * 255.0f + 0.5f);
    };
    return channel(colour[3]) << 24 | channel(colour[0]) << 16 | channel(colour[1]) << 8 |
           channel(colour[2]);
}

void DrawQuad(void* device, float left, float top, float right, float bottom, float u0,
              float v0, float u1, float v1, uint32_t colour) {
    const ScreenQuad quad{left, top, right, bottom, u0, v0, u1, v1, colour};
    DrawQuads(device, &quad, 1);
}

void DrawQuads(void* device, const ScreenQuad* quads, size_t count) {
    if (device == nullptr || count == 0) return;
    std::vector<Vertex> triangles;
    triangles.reserve(count * 6);
    for (size_t i = 0; i < count; ++i) {
        const ScreenQuad& q = quads[i];
        // Corners run clockwise from the top left. The two triangles, 0-1-2 and 0-2-3, share the
        // diagonal and wind the same way, so culling treats both halves alike. Z is 0 and rhw 1
        // because the positions are already in screen space.
        const Vertex corners[4] = {{q.left, q.top, 0, 1, q.colour, q.u0, q.v0},
                                   {q.right, q.top, 0, 1, q.colour, q.u1, q.v0},
                                   {q.right, q.bottom, 0, 1, q.colour, q.u1, q.v1},
                                   {q.left, q.bottom, 0, 1, q.colour, q.u0, q.v1}};
        for (int corner : {0, 1, 2, 0, 2, 3}) triangles.push_back(corners[corner]);
    }
    // Direct3D 8 takes a vertex format code through SetVertexShader, and it must be in place
    // before the draw. The draw's count is in triangles, not vertices: three quads give 18
    // vertices and a count of 6.
    Direct3D::Invoke<int32_t>(device, Device8::SetVertexShader, kScreenVertexFormat);
    Direct3D::Invoke<int32_t>(device, Device8::DrawPrimitiveUP, Direct3D::kTriangleList,
                              static_cast<uint32_t>(count * 2),
                              static_cast<const void*>(triangles.data()),
                              static_cast<uint32_t>(sizeof(Vertex)));
}

// Installs the draw routines before a renderer exists. Until Attach they log their calls but draw
// nothing, and Current answers null.
void SetUp(const GameImage& image) {
    setUpIn = &image;
    renderer = Record{};
    *image.At<uint32_t>(kRendererPointerAddress) = 0;
    *image.At<uint32_t>(kGameWindowAddress) = kWindowHandle;
    *image.At<uint32_t>(kSpriteStatesAddress) = 0;
    SetPointer(image, kTextDrawPointerAddress, &DrawTextRoutine);
    SetPointer(image, kQuadDrawPointerAddress, &DrawQuadRoutine);
    SetPointer(image, kColourDrawPointerAddress, &DrawColourRoutine);
    Reset();
}

Record* Attach(const GameImage& image, void* device, int32_t width, int32_t height) {
    // Starting from a blank record drops the colour, texture and flags of an earlier renderer. The
    // colour is then all zero, fully transparent, until SetColour is called.
    renderer = Record{};
    renderer.table = MethodTable();
    renderer.device = device;
    renderer.width = width;
    renderer.height = height;
    *image.At<uint32_t>(kRendererPointerAddress) =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&renderer));
    *image.At<uint32_t>(kSpriteStatesAddress) = kSpriteStatesWord;
    return &renderer;
}

void Detach(const GameImage& image) {
    // The texture its 2-D drawing left bound is let go with the renderer.
    if (renderer.device != nullptr) Bind(renderer, nullptr);
    *image.At<uint32_t>(kRendererPointerAddress) = 0;
    *image.At<uint32_t>(kSpriteStatesAddress) = 0;
    // Blanked last, because the unbinding above still needs the device. The draw pointers and the
    // ledger are left alone, so later calls are logged without drawing.
    renderer = Record{};
}

// Reads the game's own pointer rather than the static record, so it reports what the game itself
// would find there.
Record* Current(const GameImage& image) {
    return reinterpret_cast<Record*>(
        static_cast<uintptr_t>(*image.At<uint32_t>(kRendererPointerAddress)));
}

// Both are references to the live lists: further drawing extends them and Reset empties them, so
// copy what must last.
const std::vector<TextDraw>& Texts() { return TheLedger().texts; }
const std::vector<ColourDraw>& Colours() { return TheLedger().colours; }

uint32_t StaleGlyphs() { return TheLedger().staleGlyphs; }

void Reset() {
    TheLedger().texts.clear();
    TheLedger().colours.clear();
    TheLedger().staleGlyphs = 0;
}

TextRoutine GameText() { return &DrawTextRoutine; }
QuadRoutine GameQuad() { return &DrawQuadRoutine; }
ColourRoutine GameColour() { return &DrawColourRoutine; }

}  // namespace Standin::Renderer
