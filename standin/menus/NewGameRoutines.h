// The NEW GAME screen's click handling: the click routine, which the game's own falls over
// when the click landed on no element (here recorded as a fall, not a crash, so a test can
// see it), the check whether it landed, and the routine the game runs for a click that did
// not. Each call is recorded.
#pragma once

#include <cstdint>
#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

// The click routine, its check and its fallback.
std::vector<Routine> NewGameRoutines();

}  // namespace Standin

namespace Standin::NewGameScreen {

struct Call {
    enum class Routine { Click, Fallback } routine;
    const void* menu;
    uint32_t edx;
    float x;
    float y;
    bool fell;  // the click routine ran on a click that landed on nothing
};

// What the check answers from now on (true: the click landed on an element).
void SetLanded(bool landed);
std::vector<Call> Calls();
void Reset();

}  // namespace Standin::NewGameScreen
