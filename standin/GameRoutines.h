// The game routines the stand-in offers, one group per subsystem of the game.
#pragma once

#include <vector>

#include "Routine.h"

namespace Standin {

// Mem_AllocTracked, Mem_FreeTracked, Mem_ReallocTracked and NameBuffer_Assign.
std::vector<Routine> MemoryRoutines();

// Every group: what a mapped image holds unless a test says otherwise.
std::vector<Routine> StandardRoutines();

}  // namespace Standin
