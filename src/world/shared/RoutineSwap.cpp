/*
 * Both functions compare the slot with ours first, so repeating either one never loses the game's
 * routine.
 */
#include "world/shared/RoutineSwap.h"

namespace RoutineSwap {

void Swap(uintptr_t& slot, uintptr_t ours, uintptr_t& saved) {
    if (slot != ours) saved = slot;
    slot = ours;
}

bool PutBack(uintptr_t& slot, uintptr_t ours, uintptr_t saved) {
    if (slot != ours) return false;
    slot = saved;
    return true;
}

}  // namespace RoutineSwap
