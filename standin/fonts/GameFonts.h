// The game's fonts: the list of named fonts at 0x693908 (its count at 0x69390c), each a
// 68-byte record whose last word points to the font's data in the game's layout, and the
// system font's data itself at 0x503598. Fonts are made at start without a texture; Load
// gives them their glyph texture once the game has a device, Unload takes it back, so a
// font's texture word at +260 says whether it is loaded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "standin/textures/TextureRoutines.h"

namespace Standin {

class GameImage;

#pragma pack(push, 1)
// One character of a font: texture coordinates in texture units, its size in pixels.
struct FontGlyph {
    GameTexture* texture;  // +0   null: the font has no such character
    float u, v;            // +4
    float width, height;   // +12  in texture units
    float pixelWidth;      // +20
    float pixelHeight;     // +24
    uint32_t a, b;         // +28
};
static_assert(sizeof(FontGlyph) == 36);

// A font's data. The game's own fonts end with the glyph table: the system font's data is
// followed by the scene record in the game's globals. Fonts made at run time get 9728 bytes.
struct FontData {
    uint32_t first;            // +0
    uint8_t reserved[256];     // +4
    GameTexture** textures;    // +260 the font's textures; non-zero once loaded
    uint32_t textureCount;     // +264
    float lineHeight;          // +268
    FontGlyph glyphs[256];     // +272
};
static_assert(offsetof(FontData, textures) == 260 && offsetof(FontData, lineHeight) == 268 &&
              offsetof(FontData, glyphs) == 272 && sizeof(FontData) == 9488);

// An entry of the game's font list.
struct GameFont {
    char name[64];
    FontData* data;  // +64
};
static_assert(sizeof(GameFont) == 68 && offsetof(GameFont, data) == 64);
#pragma pack(pop)

namespace GameFonts {

// The system font's name; Menu_FindFont answers it for a null name.
constexpr const char* kSystemName = "default";
// Pixels of one system font glyph: the mod screen's text halves the width.
constexpr float kSystemGlyphWidth = 24.0f;
constexpr float kSystemGlyphHeight = 16.0f;
// The glyph texture's grid: 16 cells of 6 x 8 texels a row, from ' ' to '~'.
constexpr int kCellWidth = 6;
constexpr int kCellHeight = 8;
constexpr int kColumns = 16;
constexpr int kTextureWidth = kColumns * kCellWidth;
constexpr int kTextureHeight = 6 * kCellHeight;

// The list with the system font, "menu" and "title", their glyphs laid out, none loaded.
void SetUp(const GameImage& image);
// The glyph texture made on the device and every font pointed at it; false without a device
// or when the device refuses the texture.
bool Load(const GameImage& image, void* device);
// The texture released and the fonts as SetUp left them.
void Unload(const GameImage& image);

uint32_t Count(const GameImage& image);
GameFont* At(const GameImage& image, uint32_t index);
// The data the list holds for that name now (null: the system font's entry), or null.
FontData* Find(const GameImage& image, const char* name);
FontData* System(const GameImage& image);
// The data the game made its index-th font with, wherever the list points now.
FontData* Made(const GameImage& image, uint32_t index);
// The texture every game font's glyphs come from; null while unloaded.
GameTexture* GlyphTexture();
// Whether the texture is one a font's glyph may name: the glyph texture or one the texture
// manager lists.
bool IsLiveTexture(const GameImage& image, const GameTexture* texture);

}  // namespace GameFonts

}  // namespace Standin
