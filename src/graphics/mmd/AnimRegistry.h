// Stable ids for the game's animations, from the counter model ids use, so no animation id is
// ever a model id. Invariant: an id answers only the animation it was given to: the game may
// free an animation and put another at the same address, so every resolve checks the list and
// the name the animation had when its id was made.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/mmd/GameAnim.h"

namespace AnimRegistry {

// Committed for its 288 bytes and tagged.
bool IsGameAnim(const GameAnim* anim);
// True when the pointer is in the game's animation list now (a walk on every call).
bool IsLive(const GameAnim* anim);
// The id of a live animation, making an entry when it has none; 0 otherwise.
uint32_t IdOf(GameAnim* anim);
// The live animation the id was given to, or null.
GameAnim* Resolve(uint32_t id);
// Every entry forgotten (uninstall).
void Clear();

}  // namespace AnimRegistry
