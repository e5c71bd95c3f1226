// The game's main loop and its exits as an area of the image: the routines it offers.
#include "standin/game/MainLoopArea.h"
#include "standin/image/GameAreas.h"

namespace Standin {

namespace {

const AreaRegistration kArea({"game", 16,
                              {&FrameRoutines, &FatalRoutines, &ExitRoutines},
                              nullptr, nullptr});

}  // namespace

}  // namespace Standin
