// The routine groups of the game's saves, packs, scores and demos, each defined in the file of
// the routines it offers and gathered by ProgressArea.cpp.
#pragma once

#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

// Demo_Active, Demo_GetMove, Demo_Break, Demo_LoadList, Demo_Next, DemoScript_Read and
// DemoScript_Free (standin/progress/Demo.h).
std::vector<Routine> DemoRoutines();

}  // namespace Standin
