// The game's addresses the screens and a subsystem above them both reach, written here once.
// At the preferred base; shifted by the host's load delta before use.
#pragma once

#include <cstdint>

namespace ScreensGame {

// uint32: the game's window handle.
constexpr uintptr_t kWindowHandleAddress = 0x67CB9C;

}  // namespace ScreensGame
