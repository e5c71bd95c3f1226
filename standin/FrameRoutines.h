// The game's per-frame routine, Game_FrameTick, and what a frame leaves behind: the number
// of ticks each game object has had. The routine starts with its signature bytes, run for real.
#pragma once

#include <cstdint>

namespace Standin::FrameTicks {

// Ticks counted for this game object since the last Reset.
uint32_t Count(const void* gameObject);
// Ticks counted for all objects together.
uint32_t Total();
void Reset();

}  // namespace Standin::FrameTicks
