/*
 * Turns a draw request into a world matrix and inverts 4 × 4 matrices. ModelMatrix starts from the
 * given matrix or a plain translation, then puts each rotation on the left through Turned, so a
 * vertex is turned about the model's own origin before it is placed. MatrixInverse stands apart
 * from that path. No state is shared, so calls may come in any order.
 */
#include "graphics/mmd/DrawMath.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace DrawMath {

namespace {

// Compared with the pivot itself, not scaled to the matrix, so a very small uniform scale also
// counts as singular.
constexpr double kSingular = 1e-12;

// R × M with R's upper 3 × 3 given, its fourth row and column those of the identity.
Matrix Turned(const float r[9], const Matrix& m) {
    // With row vectors the left factor acts first. The fourth row stays that of the identity, so
    // m's translation row comes through unchanged.
    Matrix rotation = Identity();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) rotation[row * 4 + column] = r[row * 3 + column];
    }
    return Multiply(rotation, m);
}

Matrix AboutAxis(const float axis[3], float angle, const Matrix& m) {
    // The axis is used as given, so only a unit axis yields a pure rotation. Axis (0, 0, 1) with a
    // quarter turn gives c = 0, s = 1, t = 1, and (1, 0, 0) becomes (0, 1, 0).
    const float x = axis[0], y = axis[1], z = axis[2];
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    const float r[9] = {x * x * t + c,     x * y * t + z * s, x * z * t - y * s,
                        x * y * t - z * s, y * y * t + c,     y * z * t + x * s,
                        x * z * t + y * s, y * z * t - x * s, z * z * t + c};
    return Turned(r, m);
}

}  // namespace

Matrix Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix out{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[row * 4 + k] * b[k * 4 + column];
            out[row * 4 + column] = sum;
        }
    }
    return out;
}

Matrix ModelMatrix(const ModelDraw& draw) {
    Matrix m = Identity();
    // An explicit matrix replaces the position altogether; the two are not added.
    if ((draw.flags & OXEL_DRAW_MATRIX) != 0) {
        std::memcpy(m.data(), draw.matrix, sizeof draw.matrix);
    } else {
        m[12] = draw.position[0];
        m[13] = draw.position[1];
        m[14] = draw.position[2];
    }
    // Returns early, so the Euler angles are ignored when this flag is set.
    if ((draw.flags & OXEL_DRAW_AXIS_ANGLE) != 0) return AboutAxis(draw.axis, draw.angle, m);
    // z first into the product, so a vertex is turned about x, then y, then z.
    if (draw.rotation[2] != 0.0f) {
        const float c = std::cos(draw.rotation[2]), s = std::sin(draw.rotation[2]);
        const float r[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
        m = Turned(r, m);
    }
    if (draw.rotation[1] != 0.0f) {
        const float c = std::cos(draw.rotation[1]), s = std::sin(draw.rotation[1]);
        const float r[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
        m = Turned(r, m);
    }
    if (draw.rotation[0] != 0.0f) {
        const float c = std::cos(draw.rotation[0]), s = std::sin(draw.rotation[0]);
        const float r[9] = {1, 0, 0, 0, c, s, 0, -s, c};
        m = Turned(r, m);
    }
    return m;
}

bool MatrixInverse(const float m[16], float out[16]) {
    // The left half holds m and the right half the identity. Row steps that reduce the left to the
    // identity leave the inverse on the right.
    double block[4][8];
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            block[row][column] = m[row * 4 + column];
            block[row][4 + column] = row == column ? 1.0 : 0.0;
        }
    }
    for (int column = 0; column < 4; ++column) {
        int pivot = column;
        for (int row = column + 1; row < 4; ++row) {
            if (std::fabs(block[row][column]) > std::fabs(block[pivot][column])) pivot = row;
        }
        // NaN fails this test too, so a matrix holding one is not invertible.
        if (!(std::fabs(block[pivot][column]) >= kSingular)) return false;
        if (pivot != column) std::swap(block[pivot], block[column]);
        // Copied first, because the loop overwrites the pivot while dividing by it.
        const double scale = block[column][column];
        for (double& value : block[column]) value /= scale;
        for (int row = 0; row < 4; ++row) {
            if (row == column) continue;
            const double factor = block[row][column];
            if (factor == 0.0) continue;
            for (int k = 0; k < 8; ++k) block[row][k] -= factor * block[column][k];
        }
    }
    // Written only after every pivot has passed and from the working block alone, so out may be
    // the same array as m.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            out[row * 4 + column] = static_cast<float>(block[row][4 + column]);
        }
    }
    return true;
}

}  // namespace DrawMath
