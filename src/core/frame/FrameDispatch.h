// What a frame runs after the game's tick: the loader's frame callbacks, the mods' updates
// with one FrameInfo, and the post-update routines. It knows neither the game nor the OS,
// so the benchmarks run exactly the code the Game_FrameTick detour runs. Defined beside the
// lists it walks, in FrameLists.cpp.
#pragma once

#include <cstdint>

namespace FrameDispatch {

// The FrameInfo size word.
constexpr uint32_t kFrameInfoSize = 24;

// Answers the game's time of this frame; asked only on frames that hand out a FrameInfo.
using FrameTimeReader = float (*)();

// One frame. While the update list is empty the running total and the frame counter stand
// still, so the first FrameInfo a mod gets counts from the frames that had updates.
void Run(FrameTimeReader readFrameTime);

// The running total and the frame counter back to 0.
void ResetClock();

}  // namespace FrameDispatch
