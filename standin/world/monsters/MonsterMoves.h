// How the game's species move a monster in its frame, as the species' think routines run it:
// a bat circles the point its placement gives around the axis, the skull-like walk to and fro
// within their placement's extents, and the others pace ahead of them, turning at the walls of
// their walk. Each reads the placement the game gave the monster, so a mod's change to it shows.
#pragma once

#include <cstdint>

namespace Standin {

struct GameEntity;

namespace MonsterMoves {

// The think's step for the monster of that species (its name); nothing for a monster taken
// out, without a placement, or of a name that is no species.
void Step(GameEntity& monster, const char* species);

}  // namespace MonsterMoves

}  // namespace Standin
