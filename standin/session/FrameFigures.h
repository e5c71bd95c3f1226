// What each frame of the session cost, for the session benchmark: the region queries the
// process made during the frame and the game thread's processor time in it. Kept only when
// the environment names a file (STANDIN_FRAME_FIGURES); the session plays the same either way.
#pragma once

#include <string>

namespace Standin::FrameFigures {

// Around one frame of the game's main loop, from before its keys are read to after it is
// presented.
void Begin();
void End(int frame);

// Writes "frame queries microseconds" a line to the named file, if one is named, after a first
// line "# marks <Begin's address> <loader code start> <loader code end>"; the path is printed
// so a reader of the session knows the figures were kept.
void Write();

}  // namespace Standin::FrameFigures
