// The capability frame: the detour of the game's per-frame routine Game_FrameTick, which
// runs the game's tick and then the frame lists. Without it no per-frame work of any
// subsystem runs and no mod's OxelUpdate is called.
#pragma once

#include <cstdint>

namespace FrameCapability {

// float: the game's time of the current frame, in seconds (at the preferred base).
constexpr uintptr_t kFrameTimeAddress = 0x67A5F8;

// Boot's install of frame: locates and verifies Game_FrameTick and detours it. False,
// logged, when the routine was not located, does not open as expected or cannot be hooked.
bool Install();

// Shutdown's step for frame: the detour taken out, the three frame lists emptied, and the
// running total and frame counter set to 0.
void Uninstall();

}  // namespace FrameCapability
