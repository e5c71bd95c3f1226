// The game's default font as the mod screen draws with it: its data (GameFonts) and the text
// routines (SpriteFontGame). The data and the routines are checked once for a frame (Check);
// the game may unload the font between frames, so a check is never kept past the frame it was
// made for.
#pragma once

#include "graphics/shared/GameFonts.h"

namespace ModScreenFont {

// Both routines are mapped where the running game has them.
bool Located();

// The font as one check found it.
struct Checked {
    const GameFonts::FontData* font = nullptr;  // once the game has loaded it (textures set)
    const void* textures = nullptr;  // the font's texture list: a reloaded font has a new one
    float glyphHeight = 16.0f;       // in pixels; 16 when it gives none above 0
    bool draw = false;               // whether each routine is mapped
    bool measure = false;
};
Checked Check();

// (text, position {x, y}, size {w, h}, colour {r, g, b, a}); nothing without the routine or
// the font.
void Draw(const Checked& font, const char* text, const float position[2], const float size[2],
          const float colour[4]);
// The text's width in pixels at the font's own size; 0 without the routine or the font.
float Measure(const Checked& font, const char* text);

}  // namespace ModScreenFont
