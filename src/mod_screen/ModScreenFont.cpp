// The default font's data, read only where it is mapped, and the game's text routines.
#include "ModScreenFont.h"

#include <cstddef>

#include "core/memory/CommittedMemory.h"
#include "graphics/sprite_font/SpriteFontGame.h"

namespace ModScreenFont {

namespace {

// What the check reads of the font: up to its line height.
constexpr size_t kReadSize = offsetof(GameFonts::FontData, lineHeight) + sizeof(float);

}  // namespace

bool Located() { return SpriteFontGame::RoutinesThere(); }

Checked Check() {
    Checked checked;
    const GameFonts::FontData* font = GameFonts::DefaultFont();
    if (!Memory::IsCommitted(font, kReadSize)) return checked;
    checked.textures = font->textures;
    if (checked.textures == nullptr) return checked;
    checked.font = font;
    if (font->lineHeight > 0) checked.glyphHeight = font->lineHeight;
    checked.draw = SpriteFontGame::DrawThere();
    checked.measure = SpriteFontGame::MeasureThere();
    return checked;
}

void Draw(const Checked& font, const char* text, const float position[2], const float size[2],
          const float colour[4]) {
    if (font.font == nullptr || !font.draw) return;
    SpriteFontGame::Draw(font.font, text, position, size, colour);
}

float Measure(const Checked& font, const char* text) {
    float width = 0;
    if (font.font == nullptr || !font.measure) return width;
    SpriteFontGame::Measure(font.font, text, width);
    return width;
}

}  // namespace ModScreenFont
