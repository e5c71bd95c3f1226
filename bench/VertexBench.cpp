// The vertex tools' arithmetic over a 65,535-vertex frame (the most a mesh frame holds) beside
// a plain loop doing the same arithmetic without the loader's forms: TransformVertices as the
// loader runs it on its copy (every vertex picked by a box selection, then moved with its
// normal turned and made unit length), and ComputeNormals' sum of face normals over a grid
// of triangles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/mmd/VertexMath.h"

namespace {

// 255 * 257 = 65,535, so the highest index is 65,534 and fits the uint16_t that GridIndices casts
// to. kVertices has to stay a whole multiple of kSide: GridIndices gets its row count from
// kVertices / kSide, and a part row would get no triangles.
constexpr int32_t kVertices = 65535;
constexpr int32_t kSide = 255;  // a 255 x 257 grid: 65,535 vertices

// Position, normal and texture coordinates in this order with no gaps: the benchmarks pass &x as
// the start of three adjacent floats and the whole array as raw bytes.
struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};
// BM_TransformVertices steps through the bytes with a literal 32, which is right only while this
// holds.
static_assert(sizeof(Vertex) == 32);

std::vector<Vertex> Grid() {
    std::vector<Vertex> vertices(kVertices);
    // Vertices lie row by row: i = 256 gives x = 1, y = 1. The sine and cosine heights make the
    // faces tilt differently, and each normal starts as the unit vector (0, 0, 1).
    for (int32_t i = 0; i < kVertices; ++i) {
        const float x = static_cast<float>(i % kSide), y = static_cast<float>(i / kSide);
        vertices[i] = {x, y, std::sin(x * 0.1f) * std::cos(y * 0.1f), 0, 0, 1, x / kSide, 0};
    }
    return vertices;
}

std::vector<uint16_t> GridIndices() {
    std::vector<uint16_t> indices;
    // The last row and column start no cell, so there are 256 * 254 cells, two triangles each:
    // 390,144 indices.
    for (int32_t y = 0; y + 1 < kVertices / kSide; ++y) {
        for (int32_t x = 0; x + 1 < kSide; ++x) {
            const auto at = [&](int32_t cx, int32_t cy) { return static_cast<uint16_t>(cy * kSide + cx); };
            // The first cell gives 0, 1, 255 and 1, 256, 255. Both triangles wind the same way, so
            // their normals add up at the shared corners instead of cancelling.
            indices.insert(indices.end(), {at(x, y), at(x + 1, y), at(x, y + 1), at(x + 1, y),
                                           at(x + 1, y + 1), at(x, y + 1)});
        }
    }
    return indices;
}

// Points are row vectors, with the translation in elements 12 to 14: a turn about z, z doubled,
// then a move by (1, 2, 3). The point (1, 0, 0) becomes (1.8, 2.6, 3).
constexpr float kMatrix[16] = {0.8f, 0.6f, 0, 0, -0.6f, 0.8f, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};

void BM_TransformVertices(benchmark::State& state) {
    std::vector<Vertex> vertices = Grid();
    VertexSelection box{};
    box.size = sizeof box;
    box.mode = OXEL_SELECT_BOX;
    for (int k = 0; k < 3; ++k) {
        box.min[k] = -1e9f;
        box.max[k] = 1e9f;
    }
    for (auto _ : state) {
        auto* bytes = reinterpret_cast<uint8_t*>(vertices.data());
        // Made anew in each round, so its allocations and growth are part of the measured time;
        // the plain loop has no such list.
        std::vector<uint32_t> picked;
        for (int32_t i = 0; i < kVertices; ++i) {
            if (VertexMath::Inside(box, &vertices[i].x)) picked.push_back(static_cast<uint32_t>(i));
        }
        // Moves start only after the whole selection is done, so no test sees a vertex already
        // moved in the same round.
        for (uint32_t i : picked) VertexMath::Transform(bytes + 32 * static_cast<size_t>(i), kMatrix);
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void BM_PlainTransformLoop(benchmark::State& state) {
    std::vector<Vertex> vertices = Grid();
    const float* m = kMatrix;
    for (auto _ : state) {
        for (Vertex& v : vertices) {
            // Copies of the old position: v.x is overwritten first, yet the sums for v.y and v.z
            // still need the old x.
            const float x = v.x, y = v.y, z = v.z;
            v.x = x * m[0] + y * m[4] + z * m[8] + m[12];
            v.y = x * m[1] + y * m[5] + z * m[9] + m[13];
            v.z = x * m[2] + y * m[6] + z * m[10] + m[14];
            // A normal is a direction, so the translation is left out. The results wait in locals
            // because v.nx, v.ny and v.nz are read until the third sum is made.
            float nx = v.nx * m[0] + v.ny * m[4] + v.nz * m[8];
            float ny = v.nx * m[1] + v.ny * m[5] + v.nz * m[9];
            float nz = v.nx * m[2] + v.ny * m[6] + v.nz * m[10];
            const float squared = nx * nx + ny * ny + nz * nz;
            // The matrix doubles z, so (0, 0, 1) becomes (0, 0, 2), squared is 4, and dividing by
            // 2 gives unit length again. A zero normal stays zero instead of becoming NaN.
            if (squared > 0) {
                const float length = std::sqrt(squared);
                nx /= length;
                ny /= length;
                nz /= length;
            }
            v.nx = nx;
            v.ny = ny;
            v.nz = nz;
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void BM_ComputeNormals(benchmark::State& state) {
    std::vector<Vertex> vertices = Grid();
    // Grid and indices are built before the timed loop, so only the normals' computation is
    // measured.
    const std::vector<uint16_t> indices = GridIndices();
    for (auto _ : state) {
        VertexMath::NormalsFromFaces(reinterpret_cast<uint8_t*>(vertices.data()), kVertices,
                                     indices.data(), static_cast<int32_t>(indices.size()));
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void BM_PlainNormalsLoop(benchmark::State& state) {
    std::vector<Vertex> vertices = Grid();
    const std::vector<uint16_t> indices = GridIndices();
    std::vector<float> sums(3 * kVertices);
    for (auto _ : state) {
        // Without clearing, each round would add its face normals to those of the rounds before.
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            const Vertex& a = vertices[indices[t]];
            const Vertex& b = vertices[indices[t + 1]];
            const Vertex& c = vertices[indices[t + 2]];
            const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
            const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
            // The cross product is left at its own length, twice the triangle's area, so larger
            // faces weigh more in the sum. Edges (1, 0, 0) and (0, 1, 0) give (0, 0, 1).
            const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
            for (size_t k = 0; k < 3; ++k) {
                float* s = &sums[3 * indices[t + k]];
                s[0] += nx;
                s[1] += ny;
                s[2] += nz;
            }
        }
        for (int32_t i = 0; i < kVertices; ++i) {
            const float* s = &sums[3 * i];
            const float length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
            // A vertex whose faces cancel out, or that no triangle uses, keeps the normal it had.
            // Written as a negated test so that a NaN length is skipped too.
            if (!(length > 1e-6f)) continue;
            vertices[i].nx = s[0] / length;
            vertices[i].ny = s[1] / length;
            vertices[i].nz = s[2] / length;
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

// Each loader form is registered right before its plain peer, so the report shows the two side by
// side.
BENCHMARK(BM_TransformVertices);
BENCHMARK(BM_PlainTransformLoop);
BENCHMARK(BM_ComputeNormals);
BENCHMARK(BM_PlainNormalsLoop);

}  // namespace

BENCHMARK_MAIN();
