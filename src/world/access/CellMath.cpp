// The room plane's cell formulas: x from -2.0 to 2.0 and y from 1.45 down to -1.45, cells of
// 0.1, all in single precision as the game computes them.
#include "world/access/World.h"

namespace {

constexpr float kLeft = 2.0f;
constexpr float kTop = 1.45f;
constexpr float kCell = 0.1f;
constexpr float kHalfCell = 0.05f;

// Rounds toward negative infinity: truncate, then one less for a negative value not whole.
int32_t Floor(float value) {
    const int32_t truncated = static_cast<int32_t>(value);
    return value < 0.0f && static_cast<float>(truncated) != value ? truncated - 1 : truncated;
}

}  // namespace

namespace World {

int32_t CellColumn(float x) { return Floor((x + kLeft) / kCell); }

int32_t CellRow(float y) { return Floor((kTop - y) / kCell); }

float CellCentreX(int32_t column) {
    return static_cast<float>(column) * kCell - kLeft + kHalfCell;
}

float CellCentreY(int32_t row) { return kTop - static_cast<float>(row) * kCell - kHalfCell; }

}  // namespace World
