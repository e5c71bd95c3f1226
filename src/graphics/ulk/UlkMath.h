// A ULK1 part's pose as matrices: the rotation a mod asks for, the part's local matrix about
// its pivot and the chain up its parents. Row vectors, row-major (Direct3D's layout). No game
// memory here, so the native benchmarks build it alone.
#pragma once

#include <cstdint>

#include "graphics/mmd/DrawMath.h"
#include "graphics/ulk/UlkModel.h"

namespace UlkMath {

using Matrix = DrawMath::Matrix;

// A rotation by angle radians about the axis, normalised first; an axis too short to have a
// direction turns about (0, 1, 0).
Matrix AxisAngle(const float axis[3], float angle);
// The identity when the part is not posed, else its pose applied about its pivot.
Matrix PartLocal(const UlkPart& part);
// The part's local matrix, then each parent's up the chain (at most 64 of them, so a loop in
// a hostile file ends), then world.
Matrix PartWorld(const UlkModel& model, int32_t part, const Matrix& world);

}  // namespace UlkMath
