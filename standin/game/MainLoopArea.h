// The routine groups of the game's main loop and its exits, each defined in the file of the
// routines it offers and gathered by MainLoopArea.cpp.
#pragma once

#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

// Game_FrameTick, the per-frame routine.
std::vector<Routine> FrameRoutines();
// The fatal-error routine.
std::vector<Routine> FatalRoutines();
// App_Shutdown, the game's exit.
std::vector<Routine> ExitRoutines();

}  // namespace Standin
