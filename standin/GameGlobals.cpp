// Writes the game's globals into a freshly mapped image. Every session starts with the
// allocator's bookkeeping empty.
#include "GameGlobals.h"

#include "Allocator.h"
#include "GameAddresses.h"
#include "GameImage.h"

namespace Standin {

void SetUpGlobals(const GameImage& image) {
    auto* tracker = image.At<MemTracker>(kMemTrackerRecordAddress);
    *image.At<uint32_t>(kMemTrackerAddress) =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tracker));
    Allocator::Attach(tracker);
}

void TearDownGlobals() {
    Allocator::Detach();
}

}  // namespace Standin
