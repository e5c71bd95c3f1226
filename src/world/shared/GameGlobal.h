// A game lookup by name through the routine a game word holds, the word and the routine each
// checked mapped before they are read or called, for every world capability.
#pragma once

#include <cstdint>

namespace GameGlobal {

// The game's lookup by name through the routine held at resolver; null for a null or empty
// name, an unmapped routine or a name the game does not know.
void* Lookup(uint32_t resolver, const char* name);

}  // namespace GameGlobal
