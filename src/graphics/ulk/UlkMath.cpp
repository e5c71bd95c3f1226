// The pose matrices of ULK1 parts.
#include "graphics/ulk/UlkMath.h"

#include <cmath>

namespace {

// A parent chain longer than this is a loop in the file, not a model.
constexpr int kMaxParents = 64;

UlkMath::Matrix Translation(float x, float y, float z) {
    UlkMath::Matrix m = DrawMath::Identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

}  // namespace

namespace UlkMath {

Matrix AxisAngle(const float axis[3], float angle) {
    float x = 0.0f, y = 1.0f, z = 0.0f;
    const double length = std::sqrt(double(axis[0]) * axis[0] + double(axis[1]) * axis[1] +
                                    double(axis[2]) * axis[2]);
    if (length > 1e-9) {
        x = float(axis[0] / length);
        y = float(axis[1] / length);
        z = float(axis[2] / length);
    }
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    return {t * x * x + c,     t * x * y + s * z, t * x * z - s * y, 0.0f,
            t * x * y - s * z, t * y * y + c,     t * y * z + s * x, 0.0f,
            t * x * z + s * y, t * y * z - s * x, t * z * z + c,     0.0f,
            0.0f,              0.0f,              0.0f,              1.0f};
}

Matrix PartLocal(const UlkPart& part) {
    if (!part.posed) return DrawMath::Identity();
    Matrix pose;
    for (int i = 0; i < 16; ++i) pose[i] = part.pose[i];
    const float* p = part.pivot;
    return DrawMath::Multiply(DrawMath::Multiply(Translation(-p[0], -p[1], -p[2]), pose),
                              Translation(p[0], p[1], p[2]));
}

Matrix PartWorld(const UlkModel& model, int32_t part, const Matrix& world) {
    const int32_t count = static_cast<int32_t>(model.parts.size());
    Matrix m = PartLocal(model.parts[part]);
    int32_t parent = model.parts[part].parent;
    for (int steps = 0; parent >= 0 && parent < count && steps < kMaxParents; ++steps) {
        const UlkPart& up = model.parts[parent];
        // An unposed part's local matrix is the identity: leaving it out changes no bit.
        if (up.posed) m = DrawMath::Multiply(m, PartLocal(up));
        parent = up.parent;
    }
    return DrawMath::Multiply(m, world);
}

}  // namespace UlkMath
