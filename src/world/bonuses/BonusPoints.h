// Points through the game's score routine, and chained points that grow while the game's chain
// clock runs. A position handed to the game is either null (where the game allows it) or
// readable for its three floats; anything else is refused before the game sees it.
#pragma once

#include <cstdint>

namespace BonusPoints {

// 1 when the score routine was called with the points and the position.
int Add(int32_t points, float* position);
// The points given (the chain's growth included), or 0 when nothing was given.
int AddChained(int32_t points, float* position);

}  // namespace BonusPoints
