// The stand-in's own bitmap font for printable ASCII: 5 x 7 glyphs drawn for this stand-in,
// so that a picture of a frame shows readable text. Rows run from the top; bit 4 of a row is
// the glyph's leftmost pixel.
#pragma once

#include <cstdint>

namespace Standin::BitmapFont {

constexpr unsigned char kFirst = 32;  // ' '
constexpr unsigned char kLast = 126;  // '~'
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// The glyph's seven rows, or null for a character outside printable ASCII.
const uint8_t* Rows(unsigned char c);

}  // namespace Standin::BitmapFont
