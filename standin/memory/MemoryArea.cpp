// The game allocator as an area of the image: the routines it offers and what it writes into a
// freshly mapped image.
#include "standin/image/GameAddresses.h"
#include "standin/image/GameAreas.h"
#include "standin/image/GameImage.h"
#include "standin/memory/Allocator.h"
#include "standin/memory/MemoryArea.h"

namespace Standin {

namespace {

void SetUp(const GameImage& image) {
    auto* tracker = image.At<MemTracker>(kMemTrackerRecordAddress);
    *image.At<uint32_t>(kMemTrackerAddress) =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tracker));
    // Every session starts with the allocator's bookkeeping empty.
    Allocator::Attach(tracker);
}

void TearDown() {
    Allocator::Detach();
}

const AreaRegistration kArea({"memory", 1, {&MemoryRoutines}, &SetUp, &TearDown});

}  // namespace

}  // namespace Standin
