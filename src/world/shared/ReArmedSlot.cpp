#include "world/shared/ReArmedSlot.h"

#include "core/memory/RangeCommitted.h"
#include "world/shared/RoutineSwap.h"

namespace {

bool Reachable(const uintptr_t* slot) {
    return RangeCommitted(slot, sizeof *slot, Access::kWritableMask);
}

}  // namespace

bool ReArmedSlot::Arm(uintptr_t* slot, uintptr_t ours) {
    if (!Reachable(slot)) return false;
    if (slot_ != nullptr && slot_ != slot) Disarm();
    slot_ = slot;
    ours_ = ours;
    RoutineSwap::Swap(*slot_, ours_, saved_);
    return true;
}

bool ReArmedSlot::ReArm() {
    if (slot_ == nullptr) return false;
    // A frame that finds ours asks nothing of the memory: the slot is a game global, found
    // writable when armed. Only a slot the game wrote again is checked before it is written.
    if (*slot_ == ours_) return true;
    if (!Reachable(slot_)) return false;
    RoutineSwap::Swap(*slot_, ours_, saved_);
    return true;
}

void ReArmedSlot::Disarm() {
    if (slot_ != nullptr && Reachable(slot_)) RoutineSwap::PutBack(*slot_, ours_, saved_);
    slot_ = nullptr;
    ours_ = 0;
    saved_ = 0;
}
