// The game's side of sprite fonts: its font data layout, the list of named fonts at 0x693908,
// the default font, and its text routines Font_Draw and Font_Measure, each called with the
// font's data in ECX, 0 in EDX and stack arguments the routine removes. Every record is
// checked before it is read; without a routine nothing is called.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/textures/GameTexture.h"

namespace SpriteFontGame {

// Addresses at the preferred base.
constexpr uintptr_t kFontListAddress = 0x693908;   // GameFont* of the list
constexpr uintptr_t kFontCountAddress = 0x69390C;  // int32: the records in the list
constexpr uintptr_t kDefaultFontAddress = 0x503598;
constexpr uintptr_t kFontDrawAddress = 0x4253F0;
constexpr uintptr_t kFontMeasureAddress = 0x425760;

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
    uint32_t first;            // +0   kOwnFontWord in fonts made here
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
constexpr uint32_t kOwnFontWord = 0x5555;

// Whether both text routines are where the running game has them.
bool RoutinesThere();

// The list's count, 0 when it cannot be read; the index-th record, or null.
int32_t Count();
GameFont* At(int32_t index);
// The first record whose name equals the text exactly, or null.
GameFont* Find(const char* name);
// The default font's data where the running game has it.
FontData* DefaultFont();

// Font_Draw: position the text's bottom-left in back-buffer pixels counted upward from the
// bottom, size the multipliers of each glyph's pixel size, colour R, G, B, A from 0 to 1.
// False, nothing called, without the routine.
bool Draw(const FontData* font, const char* text, const float position[2],
          const float size[2], const float colour[4]);
// Font_Measure: the sum of the glyphs' pixel widths; false without the routine.
bool Measure(const FontData* font, const char* text, float& width);

}  // namespace SpriteFontGame
