#include "GameRoutineCheck.h"

#include "core/Api.h"
#include "core/frame/FrameStamp.h"

namespace GameRoutineCheck {

namespace {

// A direct-mapped table: two routines that share a line take turns, each still checked at
// most once a frame while the other is not called in between.
struct Line {
    uintptr_t address = 0;
    uint32_t frame = 0;
};
constexpr uintptr_t kLines = 64;
Line lines[kLines];

}  // namespace

bool Mapped(uintptr_t address) {
    const uint32_t frame = FrameStamp::Now();
    Line& line = lines[(address >> 4) % kLines];
    if (frame != 0 && line.frame == frame && line.address == address) return true;
    if (!Api::IsCommitted(reinterpret_cast<const void*>(address), 1)) return false;
    line.address = address;
    line.frame = frame;
    return true;
}

}  // namespace GameRoutineCheck
