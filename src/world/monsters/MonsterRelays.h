// The two routines the loader puts into a monster's entity. The think relay serves a
// take-over, a name take-over, a taught name's handler and a kind, in that order of asking;
// the touch relay serves a kind's monster. Neither is left where nothing asks for it: the
// relay puts back a routine the game can run (the one it stood in for, else the species').
#pragma once

#include <cstdint>

#include "world/monsters/MonsterRecords.h"

namespace MonsterRelays {

__attribute__((cdecl, force_align_arg_pointer)) int32_t ThinkRelay(GameEntity* entity);
__attribute__((cdecl, force_align_arg_pointer)) int32_t KindTouchRelay(GameEntity* entity,
                                                                       GameEntity* toucher,
                                                                       int32_t word);

// True while a taught name, a take-over of the placement or its name, or a kind asks for the
// relay in the monster standing on the placement.
bool Asked(MonsterPlacement* placement);

uintptr_t ThinkValue();
uintptr_t TouchValue();
// A routine of the game's the entity can run without the relay (the one the relay stood in
// for, else its species'); 0 when it has none.
uintptr_t GameThinkFor(const GameEntity* entity);

}  // namespace MonsterRelays
