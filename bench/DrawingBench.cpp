// Model drawing's own arithmetic and its scene queue: MatrixInverse (Gauss-Jordan with partial
// pivoting) beside a straightforward 4 x 4 inverse by cofactors, and one frame of the scene
// queue with 512 items: each record made into an entry (its world matrix built), then handed
// out layer by layer with each model checked against a sorted list of live models, as the
// scene draw does, the game's add and draw replaced by a copy into a list and a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "graphics/mmd/DrawMath.h"
#include "graphics/mmd/SceneLayers.h"

namespace {

// Fills 256 matrices with values between -4 and 4. The seed is fixed, so each call in a run
// returns the same matrices and both inverse benchmarks work on equal input. The count is a power
// of two because the callers wrap their index with a mask of 255.
std::vector<std::array<float, 16>> Matrices() {
    std::mt19937 random(77);
    std::uniform_real_distribution<float> value(-4.0f, 4.0f);
    std::vector<std::array<float, 16>> matrices(256);
    for (auto& m : matrices) {
        for (float& f : m) f = value(random);
    }
    return matrices;
}

// The classic adjugate over the determinant, no pivoting.
bool CofactorInverse(const float* m, float* out) {
    // The cofactors are collected here and out is written only after the determinant is known. A
    // refused matrix therefore leaves out as it was, and out may be the same array as m.
    float inv[16];
    // Each cofactor is stored at its transposed place: those of m[0] to m[3] go to inv[0], inv[4],
    // inv[8] and inv[12], so no separate transpose follows.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] +
             m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] +
             m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] -
              m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] +
              m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along m[0] to m[3], reusing four finished cofactors. For a diagonal of 2s, inv[0] is
    // 8 and det is 2 * 8 = 16, so out[0] becomes 8 / 16 = 0.5.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Only a determinant of exactly zero is refused, since the division below needs a nonzero one.
    if (det == 0.0f) return false;
    for (int i = 0; i < 16; ++i) out[i] = inv[i] / det;
    return true;
}

void BM_MatrixInverse(benchmark::State& state) {
    const auto matrices = Matrices();
    float out[16];
    size_t i = 0;
    for (auto _ : state) {
        // The mask takes the index before its increment, so pass 256 starts again at matrix 0.
        // Passing both the result and out to DoNotOptimize keeps the compiler from dropping the
        // call.
        benchmark::DoNotOptimize(DrawMath::MatrixInverse(matrices[i++ & 255].data(), out));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_MatrixInverse);

void BM_CofactorInverse(benchmark::State& state) {
    const auto matrices = Matrices();
    float out[16];
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CofactorInverse(matrices[i++ & 255].data(), out));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_CofactorInverse);

// 512 items over 64 models use each model eight times; over five layer values, layers 0 and 1 get
// 103 items and the others 102.
constexpr size_t kItems = 512;

void BM_SceneQueueFrame(benchmark::State& state) {
    // Sized once and never resized, because live and the queued entries hold pointers into it.
    std::vector<GameModel> models(64);
    std::vector<const GameModel*> live;
    for (const GameModel& model : models) live.push_back(&model);
    // The binary search below requires this order.
    std::sort(live.begin(), live.end());
    std::vector<ModelDraw> draws(kItems);
    for (size_t i = 0; i < kItems; ++i) {
        ModelDraw& draw = draws[i];
        draw.size = sizeof draw;
        // Position and rotation change with the index so that the items do not share one world
        // matrix.
        draw.position[0] = static_cast<float>(i);
        draw.rotation[2] = 0.01f * static_cast<float>(i);
        draw.layer = static_cast<int32_t>(i % 5);  // 4 stands for an out-of-range layer
    }
    std::vector<SceneEntry> queue;
    std::vector<SceneItem> list;
    // Clearing a vector keeps its capacity, so filling the queue with kItems entries each frame
    // allocates nothing inside the timed loop.
    queue.reserve(kItems);
    list.reserve(kItems);
    for (auto _ : state) {
        queue.clear();
        list.clear();
        for (size_t i = 0; i < kItems; ++i) {
            queue.push_back(MakeSceneEntry(nullptr, draws[i], &models[i & 63], nullptr));
        }
        // From here to the end of the loop body this counter hides the vector of the same name,
        // which the fill loop above still reads. It restarts at zero each frame.
        int draws = 0;
        DrawLayers(
            queue,
            [&](const GameModel* model) {
                // Every queued model is in live, so the search finds each of them and no item is
                // turned away as dead.
                return std::binary_search(live.begin(), live.end(), model);
            },
            [&](const SceneItem& item) { list.push_back(item); }, [&](uint32_t) { ++draws; });
        benchmark::DoNotOptimize(draws);
        benchmark::DoNotOptimize(list.data());
    }
    // Counts items rather than frames: one pass adds 512.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kItems));
}
BENCHMARK(BM_SceneQueueFrame);

}  // namespace

BENCHMARK_MAIN();
