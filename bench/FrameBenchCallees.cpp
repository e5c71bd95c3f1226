// Callees of the frame benchmark, out of the optimiser's sight of the loops that call them.
#include "FrameBenchCallees.h"

namespace FrameBenchCallees {

namespace {
volatile float frameTime = 1.0f / 60;
}  // namespace

void Nothing() {}
void OXEL_CALL NoUpdate(const FrameInfo*) {}
float FrameTime() { return frameTime; }

}  // namespace FrameBenchCallees
