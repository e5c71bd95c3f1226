// Floats are read and written through memcpy: the game's vertex arrays carry no alignment
// promise.
#include "graphics/mmd/VertexMath.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Works directly on raw vertex bytes, changing only the position at byte 0 and the normal at byte
// 12 of a vertex. Each change loads floats into a local vector, works the result out there and
// copies it back, so no state is kept between calls. Triangle indexes are tested against the
// vertex count here, while the size of the arrays is the caller's to guarantee.
constexpr size_t kVertexBytes = 32;
constexpr size_t kNormalOffset = 12;
constexpr float kShortestNormal = 1e-6f;

// Copied to and from vertex bytes as one 12-byte block, so it must stay three floats with nothing
// added.
struct Vec3 {
    float x, y, z;
};

Vec3 Read(const uint8_t* at) {
    Vec3 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// (x, y, z, w) × M.
Vec3 Times(const float* m, const Vec3& v, float w) {
    return {v.x * m[0] + v.y * m[4] + v.z * m[8] + w * m[12],
            v.x * m[1] + v.y * m[5] + v.z * m[9] + w * m[13],
            v.x * m[2] + v.y * m[6] + v.z * m[10] + w * m[14]};
}

}  // namespace

namespace VertexMath {

bool Inside(const VertexSelection& s, const float* p) {
    if (s.mode == OXEL_SELECT_BOX) {
        return s.min[0] <= p[0] && p[0] <= s.max[0] && s.min[1] <= p[1] && p[1] <= s.max[1] &&
               s.min[2] <= p[2] && p[2] <= s.max[2];
    }
    if (s.mode == OXEL_SELECT_SPHERE) {
        const float dx = p[0] - s.centre[0], dy = p[1] - s.centre[1], dz = p[2] - s.centre[2];
        // Squares are compared, which spares a root, and the surface counts as inside: offsets 3,
        // 4, 0 give 25, picked by a radius of 5.
        return dx * dx + dy * dy + dz * dz <= s.radius * s.radius;
    }
    return true;
}

void Transform(uint8_t* vertex, const float* m) {
    const Vec3 position = Times(m, Read(vertex), 1);
    // A w of 0 keeps the matrix's translation (m[12] to m[14]) out of the normal, where the
    // position's w of 1 takes it in.
    Vec3 normal = Times(m, Read(vertex + kNormalOffset), 0);
    const float squared = normal.x * normal.x + normal.y * normal.y + normal.z * normal.z;
    // A zero normal would divide by zero, so it is stored as it came out.
    if (squared > 0) {
        const float length = std::sqrt(squared);
        normal = {normal.x / length, normal.y / length, normal.z / length};
    }
    std::memcpy(vertex, &position, sizeof position);
    std::memcpy(vertex + kNormalOffset, &normal, sizeof normal);
}

void NormalsFromFaces(uint8_t* vertices, int32_t count, const uint16_t* indices,
                      int32_t indexCount) {
    std::vector<Vec3> sums(static_cast<size_t>(count), Vec3{0, 0, 0});
    const auto at = [&](uint32_t i) { return vertices + static_cast<size_t>(i) * kVertexBytes; };
    const auto limit = static_cast<uint32_t>(count);
    // Leftover indexes that make no whole triangle are ignored: 7 indexes give the triangles at 0
    // and 3.
    for (int32_t t = 0; t + 2 < indexCount; t += 3) {
        const uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        if (i0 >= limit || i1 >= limit || i2 >= limit) continue;
        const Vec3 p0 = Read(at(i0)), p1 = Read(at(i1)), p2 = Read(at(i2));
        const Vec3 a{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
        const Vec3 b{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
        // The cross product's length is twice the triangle's area, so larger faces weigh more in
        // the sum. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1); the opposite winding gives
        // (0,0,-1).
        const Vec3 n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
        for (uint32_t i : {i0, i1, i2}) {
            sums[i].x += n.x;
            sums[i].y += n.y;
            sums[i].z += n.z;
        }
    }
    for (int32_t v = 0; v < count; ++v) {
        const Vec3& s = sums[static_cast<size_t>(v)];
        const float length = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
        // Written as a negation so that a NaN length is passed over too.
        if (!(length > kShortestNormal)) continue;
        const Vec3 normal{s.x / length, s.y / length, s.z / length};
        std::memcpy(at(static_cast<uint32_t>(v)) + kNormalOffset, &normal, sizeof normal);
    }
}

}  // namespace VertexMath
