// The game's side of sprite fonts: its fonts (GameFonts.h) and its text routines Font_Draw and
// Font_Measure, each called with the font's data in ECX, 0 in EDX and stack arguments the
// routine removes. Without a routine nothing is called.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/shared/GameFonts.h"

namespace SpriteFontGame {

// The font list, its records and the font data layout are the game's (GameFonts.h).
using GameFonts::FontData;
using GameFonts::GameFont;
using GameFonts::Glyph;
using GameFonts::kReadSize;
using GameFonts::Count;
using GameFonts::At;
using GameFonts::Find;
using GameFonts::DefaultFont;

// Font_Draw and Font_Measure, at the preferred base.
constexpr uintptr_t kFontDrawRoutine = 0x4253F0;
constexpr uintptr_t kFontMeasureRoutine = 0x425760;

constexpr uint32_t kOwnFontWord = 0x5555;

// Whether each text routine, and both, are where the running game has them.
bool DrawThere();
bool MeasureThere();
bool RoutinesThere();

// Font_Draw: position the text's bottom-left in back-buffer pixels counted upward from the
// bottom, size the multipliers of each glyph's pixel size, colour R, G, B, A from 0 to 1.
// False, nothing called, without the routine.
bool Draw(const FontData* font, const char* text, const float position[2],
          const float size[2], const float colour[4]);
// Font_Measure: the sum of the glyphs' pixel widths; false without the routine.
bool Measure(const FontData* font, const char* text, float& width);

}  // namespace SpriteFontGame
