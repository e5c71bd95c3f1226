#include "FrameStamp.h"

namespace FrameStamp {

namespace {
// Never reset, so a stamp once handed out does not come back after a stop.
uint32_t count = 0;
bool marking = false;
}  // namespace

uint32_t Now() { return marking ? count : 0; }

void Advance() {
    count = count + 1 == 0 ? 1 : count + 1;
    marking = true;
}

void Stop() { marking = false; }

}  // namespace FrameStamp
