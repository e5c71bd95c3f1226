// The game's text routines and its 2-D phase: Font_Draw puts each glyph of a text on the
// device as a textured quad of two triangles, Font_Measure adds up the glyphs' pixel widths,
// and the 2-D phase, which the game's frame runs after its menus, draws the game's own text
// (when a test or the session gives it one) through Font_Draw with a font from the list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/fonts/GameFonts.h"

namespace Standin {

class GameImage;

// Font_Draw and Font_Measure as the game's code calls them: the font in ECX, 0 in EDX.
using FontDrawRoutine = void(__attribute__((fastcall))*)(const void* font, uint32_t zero,
                                                          const char* text,
                                                          const float* position,
                                                          const float* size,
                                                          const float* colour, uint32_t,
                                                          uint32_t);
using FontMeasureRoutine = void(__attribute__((fastcall))*)(const void* font, uint32_t zero,
                                                             const char* text, float* width,
                                                             uint32_t);
// The 2-D phase: its object in ECX.
using TwoDPhaseRoutine = void(__attribute__((thiscall))*)(void* object);

namespace FontDraws {

// One call of Font_Draw.
struct Text {
    const FontData* font;
    std::string text;
    float x, y;           // the text's bottom-left, back-buffer pixels upward from the bottom
    float width, height;  // the multipliers of each glyph's pixel size
    float colour[4];
    uint32_t quads;       // glyphs put on the device
    std::vector<const GameTexture*> textures;  // each drawn glyph's texture, in order
};
const std::vector<Text>& Texts();
// Glyphs whose texture was neither the fonts' nor one the texture manager lists: the game
// would have read a freed record. The stand-in draws nothing for them.
uint32_t StaleTextures();
// Calls of Font_Measure: a text measured, as laying a text out does.
uint32_t Measures();
void Reset();

}  // namespace FontDraws

namespace TwoDPhase {

// What the game draws in its 2-D phase: a text in the named font of its list, at a position
// of the 640 x 480 screen (y upward); an empty text draws nothing, as at start.
void Show(const std::string& fontName, const std::string& text, float x, float y);
// Runs of the routine since the last Reset.
uint32_t Runs();
// The game running its 2-D phase: the routine at its address, so a detour runs first.
void Run(const GameImage& image, void* object);
void Reset();

}  // namespace TwoDPhase

}  // namespace Standin
