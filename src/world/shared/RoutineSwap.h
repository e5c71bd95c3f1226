// A routine pointer inside a game record that the loader stands in for. The game's routine is
// saved only when the slot does not already hold ours (a second swap must not save ours as
// the game's), and put back only while the slot still holds ours (the game may have moved on
// and written a routine of its own, which stays).
#pragma once

#include <cstdint>

namespace RoutineSwap {

// Writes ours into slot, keeping what it held in saved unless that was ours already.
void Swap(uintptr_t& slot, uintptr_t ours, uintptr_t& saved);
// Writes saved back when slot still holds ours; false, slot untouched, when it does not.
bool PutBack(uintptr_t& slot, uintptr_t ours, uintptr_t saved);

}  // namespace RoutineSwap
