// The routine groups of the game allocator, each defined in the file of the routines it offers
// and gathered by MemoryArea.cpp.
#pragma once

#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

// Mem_AllocTracked, Mem_FreeTracked, Mem_ReallocTracked and NameBuffer_Assign.
std::vector<Routine> MemoryRoutines();

}  // namespace Standin
