// The routines the frame benchmark dispatches to. They live in a translation unit of their
// own so the compiler cannot see that they do nothing and drop or inline the calls.
#pragma once

#include "api/OxelHost.h"

namespace FrameBenchCallees {

void Nothing();
void OXEL_CALL NoUpdate(const FrameInfo* frame);
// Stands in for the read of the game's frame-time float.
float FrameTime();

}  // namespace FrameBenchCallees
