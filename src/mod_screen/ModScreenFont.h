// The game's system font and its two routines as the mod screen calls them: Font_Draw at
// 0x4253F0 and Font_Measure at 0x425760, each a member routine of the font record (this in
// ECX, 0 in EDX, stack arguments removed by the routine), and the record at 0x503598.
#pragma once

namespace ModScreenFont {

// Both routines are mapped where the running game has them.
bool Located();
// The system font record once the game has loaded it (its texture list set), else null.
void* Loaded();
// Its glyph height in pixels; 16 when it gives none above 0.
float GlyphHeight(const void* font);

// (text, position {x, y}, size {w, h}, colour {r, g, b, a}, 0, 0).
void Draw(void* font, const char* text, const float position[2], const float size[2],
          const float colour[4]);
// The text's width in pixels at the font's own size; 0 without the routine.
float Measure(void* font, const char* text);

}  // namespace ModScreenFont
