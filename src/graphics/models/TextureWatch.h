// The texture the game's model renderer is on: its set-texture slot replaced on first use, so
// that a mod's own draw, which sets textures of its own, can put the game's back afterwards.
#pragma once

#include <cstdint>

struct GameTexture;

namespace TextureWatch {

// Replaces the renderer's slot 10 once; false while the renderer is not up.
bool Place();
bool Placed();
// The texture the renderer is on, as the watch or a node draw noted it.
void Note(void* texture);
// True with the texture when one was noted since the watch was placed.
bool Recorded(void*& texture);
// The slot put back and the noted texture forgotten (uninstall).
void Uninstall();

}  // namespace TextureWatch
