// The texts the mods queue for this frame, at most 256, drawn in order by FlushText through
// the game's Font_Draw and then dropped. A text names its font by id: when the font goes, so
// do the texts queued on it, whichever mod queued them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "api/OxelHost.h"

namespace SpriteFontQueue {

constexpr size_t kCapacity = 256;

struct TextItem {
    ModHandle* owner;
    uint32_t fontId;
    std::string text;
    float x, y;  // the text's bottom-left on the 640 x 480 screen, y upward
    float scale;
    uint32_t colour;  // ARGB
};

// False, nothing queued, when the queue is full.
bool Append(TextItem item);
void PurgeFont(uint32_t fontId);
void DropMod(const ModHandle* owner);
size_t Size();
void Clear();

// Draws each item with its font's data (own fonts' glyph textures checked first), placed by
// the back buffer's size, and empties the queue. The position handed to Font_Draw is
// (x * W / 640, y * H / 480): the game counts y upward from the bottom too.
void FlushText();

}  // namespace SpriteFontQueue
