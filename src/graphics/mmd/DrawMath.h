// The matrices of model drawing: a ModelDraw's world matrix and the inverse that undoes a
// multiplied world matrix. Row vectors, row-major, Direct3D's layout. No game memory here,
// so the native benchmarks build it alone.
#pragma once

#include <array>

#include "api/OxelHost.h"

namespace DrawMath {

using Matrix = std::array<float, 16>;

Matrix Identity();
// a × b.
Matrix Multiply(const Matrix& a, const Matrix& b);
// The draw's explicit matrix or its position, turned by its axis and angle or by its Euler
// angles (x first, then y, then z, each left out when exactly 0).
Matrix ModelMatrix(const ModelDraw& draw);
// Gauss-Jordan with partial pivoting; false (out untouched) when a pivot falls below 1e-12.
bool MatrixInverse(const float m[16], float out[16]);

}  // namespace DrawMath
