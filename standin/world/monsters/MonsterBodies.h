// What the stand-in's monster routines call once their game bytes have run (Monsters.cpp), each
// in the calling form the routine hands its arguments on in.
#pragma once

#include <cstdint>

#include "Monsters.h"

namespace Standin::Monsters::Bodies {

__attribute__((cdecl, force_align_arg_pointer)) MonsterTypeRecord* FindByName(const char* name);
__attribute__((cdecl, force_align_arg_pointer)) MonsterTypeRecord* Grow(MonsterTypeRecord** table,
                                                                       int32_t* count);
// Monsters_FreeResources' two halves: the types' resource words let go, then the table.
__attribute__((cdecl, force_align_arg_pointer)) void FreeWords();
__attribute__((cdecl, force_align_arg_pointer)) void FreeTable();

using ThinkRoutine = int32_t(__attribute__((cdecl)) *)(GameEntity*);
using SpawnRoutine = GameEntity*(__attribute__((cdecl)) *)(MonsterPlacementRecord*);
// The species' think and the movement kind's spawn, by their index in the tables.
ThinkRoutine ThinkRoutineOf(int32_t species);
SpawnRoutine SpawnRoutineOf(int32_t kind);

}  // namespace Standin::Monsters::Bodies
