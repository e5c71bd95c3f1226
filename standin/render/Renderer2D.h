// The game's renderer object and its 2-D drawing: the object the pointer at 0x67CB40 leads to
// (its device, lost flag and back-buffer size, and the methods that set a colour, bind a
// texture, apply the 2-D states and draw a quad) and the three routines the game draws 2-D text,
// textured quads and plain colours through (its fonts are GameFonts.h). Everything is drawn on the
// renderer's device through the device's function table, so the device's record shows it.
// Positions the game's 2-D routines take are back-buffer pixels, y downward; a quad or text is
// placed by its bottom-left corner and rises from there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Standin {

class GameImage;

namespace Renderer {

struct Record {
    void** table;           // +0
    uint32_t waitHandle;    // +4   handed to the wait Render_Begin makes when +0x58 is set
    uint32_t reserved8;     // +8
    void* device;           // +12
    uint8_t reserved16[16];
    uint8_t lost;           // +32  non-zero while the device is lost
    uint8_t reserved33[0x58 - 33];
    uint8_t waitFirst;      // +0x58
    uint8_t reserved59[180 - 0x59];
    int32_t width;          // +180
    int32_t height;         // +184
    // The stand-in's own, after the game's fields: what the methods last set.
    float colour[4];
    void* boundTexture;
    uint32_t spriteStates;
};
static_assert(offsetof(Record, device) == 12 && offsetof(Record, lost) == 32 &&
              offsetof(Record, waitFirst) == 0x58 && offsetof(Record, width) == 180 &&
              offsetof(Record, height) == 184);

// Draw pointers, fonts, window and sprite states as the game sets them up at start; no
// renderer yet.
void SetUp(const GameImage& image);
// The renderer made for the device with this back buffer, put in the game's pointer; its 2-D
// drawing set up.
Record* Attach(const GameImage& image, void* device, int32_t width, int32_t height);
// The pointer emptied and the 2-D drawing torn down with it.
void Detach(const GameImage& image);
// The renderer in the game's pointer, or null.
Record* Current(const GameImage& image);

// One call of the game's text routine.
struct TextDraw {
    const void* font;
    std::string text;
    float x, y;           // back-buffer pixels, the text's bottom-left
    float width, height;  // of one glyph
    float colour[4];
    uint32_t flags;
};
const std::vector<TextDraw>& Texts();
// One call of the game's plain-colour routine.
struct ColourDraw {
    float colour[4];
};
const std::vector<ColourDraw>& Colours();
// Glyphs of the texts drawn whose texture was neither the fonts' nor one the texture manager
// lists: the game would have read a record that is none. Nothing is drawn for them.
uint32_t StaleGlyphs();
void Reset();

// A colour of four floats R, G, B, A from 0 to 1 as an ARGB word.
uint32_t Argb(const float colour[4]);
// A quad from (left, top) to (right, bottom) in screen pixels, two triangles of XYZRHW |
// DIFFUSE | TEX1 vertices with the texture stage as it is; nothing without a device.
void DrawQuad(void* device, float left, float top, float right, float bottom, float u0,
              float v0, float u1, float v1, uint32_t colour);
// Quads that share a texture, in one triangle list: how the game draws a run of glyphs.
struct ScreenQuad {
    float left, top, right, bottom;
    float u0, v0, u1, v1;
    uint32_t colour;
};
void DrawQuads(void* device, const ScreenQuad* quads, size_t count);

// The game texture record's Direct3D texture (GameTexture +284), which binding hands the
// device.
constexpr uint32_t kTextureDeviceTextureOffset = 284;

// The game's 2-D routines, as the pointers hold them.
using TextRoutine = void(__attribute__((cdecl))*)(const void* font, const char* text, uint32_t,
                                                  float* position, float* size, float* colour,
                                                  uint32_t flags, uint32_t);
using QuadRoutine = void(__attribute__((cdecl))*)(void* texture, float x, float y, float width,
                                                  float height, uint32_t, float* colour,
                                                  uint32_t, uint32_t);
using ColourRoutine = void(__attribute__((cdecl))*)(float x, float y, float width, float height,
                                                    uint32_t, float* colour, uint32_t);
TextRoutine GameText();
QuadRoutine GameQuad();
ColourRoutine GameColour();

}  // namespace Renderer

}  // namespace Standin
