// The game's fonts as its data holds them: the list of named fonts (and their count), each entry
// pointing at a font's data in the game's layout, and the default font's data. The list is read
// afresh on every call, since the game and the sprite fonts' draw-overs change it while the game
// runs; every read is checked first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/shared/GameTexture.h"

namespace GameFonts {

// Addresses at the preferred base.
constexpr uintptr_t kFontListAddress = 0x693908;   // GameFont* of the list
constexpr uintptr_t kFontCountAddress = 0x69390C;  // int32: the records in the list
constexpr uintptr_t kDefaultFontAddress = 0x503598;

#pragma pack(push, 1)
// One character: texture coordinates and size in texture units, its size in pixels.
struct Glyph {
    GameTexture* texture;  // +0   null: no such character
    float u, v;            // +4
    float width, height;   // +12
    float pixelWidth;      // +20
    float pixelHeight;     // +24
    uint32_t a, b;         // +28  kept for the game as the mod gave them
};

// A font's data in the game's layout; the fonts the loader makes take 9728 bytes, of which the
// game reads up to the end of the glyph table.
struct FontData {
    uint32_t first;            // +0   0x5555 in fonts made by the loader
    uint8_t reserved[256];     // +4
    GameTexture** textures;    // +260
    uint32_t textureCount;     // +264
    float lineHeight;          // +268
    Glyph glyphs[256];         // +272
    uint8_t tail[9728 - 9488];
};

// An entry of the game's font list.
struct GameFont {
    char name[64];
    FontData* data;  // +64
};
#pragma pack(pop)

static_assert(sizeof(Glyph) == 36);
static_assert(sizeof(void*) != 4 || sizeof(FontData) == 9728, "FontData");
static_assert(sizeof(void*) != 4 || offsetof(FontData, textures) == 260, "FontData");
static_assert(sizeof(void*) != 4 || offsetof(FontData, lineHeight) == 268, "FontData");
static_assert(sizeof(void*) != 4 || offsetof(FontData, glyphs) == 272, "FontData");
static_assert(sizeof(void*) != 4 || sizeof(GameFont) == 68, "GameFont");
static_assert(sizeof(void*) != 4 || offsetof(GameFont, data) == 64, "GameFont");

// What the game reads of a font: everything up to the end of the glyph table.
constexpr size_t kReadSize = offsetof(FontData, glyphs) + 256 * sizeof(Glyph);

// The list's count, 0 when it cannot be read; the index-th record, or null.
int32_t Count();
GameFont* At(int32_t index);
// The first record whose name equals the text exactly, or null.
GameFont* Find(const char* name);
// The default font's data where the running game has it.
FontData* DefaultFont();
// Whether the game would draw with this font: its default font's data, or the data an entry
// of its list points at now. Anything else would have the game read a font that is none.
bool IsGameFont(const void* font);

}  // namespace GameFonts
