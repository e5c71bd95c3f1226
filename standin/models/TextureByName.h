// The game's texture-by-name routine, whose address the game keeps in a data word: the listed
// texture of that file name, else the texture manager's load of it. Counted, so a test sees
// how often the loader asked.
#pragma once

#include <cstdint>

namespace Standin {

class GameImage;
struct GameTexture;

namespace TextureByName {

void SetUp(const GameImage& image);
__attribute__((cdecl, force_align_arg_pointer)) GameTexture* Call(const char* name);
// Calls since the last SetUp.
uint32_t Calls();

}  // namespace TextureByName

}  // namespace Standin
