// The 2-D drawing of the render table: text and rectangles through the game's own draw
// routines, quads through the renderer's methods, and sprite batches straight onto the
// device with the render states they need, put back afterwards. Each draws nothing when what
// it needs of the game is missing; nothing here reports an error.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"

namespace RenderDrawing {

// ARGB as the four floats R, G, B, A from 0 to 1.
void ColourFloats(uint32_t argb, float out[4]);

// font: null for the game's default font; any other font than the game's draws nothing.
void Text(void* font, float x, float y, const char* text, float size, uint32_t colour,
          uint32_t flags);
// texture: already resolved.
void TexturedRect(void* texture, float x, float y, float width, float height, uint32_t colour);
void Quad(void* texture, float x, float y, float width, float height, float ua, float va,
          float ub, float vb, uint32_t colour);
// count when drawn, else 0. texture: resolved, or null for untextured sprites.
int Sprites(void* texture, const SpriteItem* items, int count);

// Forgets the vertices kept between calls.
void Release();

}  // namespace RenderDrawing
