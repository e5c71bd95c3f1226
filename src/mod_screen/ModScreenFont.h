// The game's system font and its two routines as the mod screen calls them: Font_Draw at
// 0x4253F0 and Font_Measure at 0x425760, each a member routine of the font record (this in
// ECX, 0 in EDX, stack arguments removed by the routine), and the record at 0x503598. The
// record and the routines are checked once for a frame (Check); the game may unload the font
// between frames, so a check is never kept past the frame it was made for.
#pragma once

#include <cstdint>

namespace ModScreenFont {

// Both routines are mapped where the running game has them.
bool Located();

// The font as one check found it.
struct Checked {
    void* font = nullptr;      // the record once the game has loaded it (its textures set)
    uint32_t textures = 0;     // the record's texture list: a reloaded font has a new one
    float glyphHeight = 16.0f; // in pixels; 16 when it gives none above 0
    uintptr_t draw = 0;        // the routines where they are mapped, else 0
    uintptr_t measure = 0;
};
Checked Check();

// (text, position {x, y}, size {w, h}, colour {r, g, b, a}, 0, 0); nothing without the
// routine or the font.
void Draw(const Checked& font, const char* text, const float position[2], const float size[2],
          const float colour[4]);
// The text's width in pixels at the font's own size; 0 without the routine or the font.
float Measure(const Checked& font, const char* text);

}  // namespace ModScreenFont
