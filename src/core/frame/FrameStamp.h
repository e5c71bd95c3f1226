// Which frame is under way, for checks of game memory made once a frame instead of on every
// call: the frame tick's detour and the present advance it. While nothing marks frames it is
// 0, and a check kept "for this frame" must then be made anew on every call.
#pragma once

#include <cstdint>

namespace FrameStamp {

uint32_t Now();
// A frame boundary: whatever was checked before it is checked again.
void Advance();
// No hook marks frames any more (its capability was taken out): back to 0.
void Stop();

}  // namespace FrameStamp
