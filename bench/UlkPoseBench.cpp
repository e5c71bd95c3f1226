// A ULK1 model's part matrices as a queued draw makes them: PartWorld for every part, each
// walking up its own parent chain, beside the same matrices made top-down with each parent's
// result kept (one local and one product a part). A chain of 64 posed parts is the walk's worst
// case; a tree of 64 parts four deep is a usual model; a chain with only its root posed is a
// model a mod turns as a whole.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "graphics/ulk/UlkMath.h"

namespace {

// Parts whose parent is (i - 1) / fanOut; fanOut 1 makes one chain.
UlkModel Model(int parts, int fanOut, bool rootOnly = false) {
    UlkModel model;
    for (int i = 0; i < parts; ++i) {
        UlkPart part;
        part.parent = i == 0 ? -1 : (i - 1) / fanOut;
        part.pivot[0] = float(i);
        part.posed = !rootOnly || i == 0;
        const float axis[3] = {0.3f, 1.0f, 0.2f};
        const UlkMath::Matrix pose = UlkMath::AxisAngle(axis, 0.01f * float(i + 1));
        for (int k = 0; k < 16; ++k) part.pose[k] = pose[k];
        model.parts.push_back(part);
    }
    return model;
}

void Walked(benchmark::State& state, int fanOut, bool rootOnly = false) {
    const UlkModel model = Model(64, fanOut, rootOnly);
    const UlkMath::Matrix world = DrawMath::Identity();
    for (auto _ : state) {
        for (int p = 0; p < 64; ++p) {
            UlkMath::Matrix m = UlkMath::PartWorld(model, p, world);
            benchmark::DoNotOptimize(m);
        }
    }
    state.SetItemsProcessed(state.iterations() * 64);
}

// The peer: parents come before their children here, so one pass keeps each part's chain.
void TopDown(benchmark::State& state, int fanOut, bool rootOnly = false) {
    const UlkModel model = Model(64, fanOut, rootOnly);
    const UlkMath::Matrix world = DrawMath::Identity();
    std::vector<UlkMath::Matrix> chain(64);
    for (auto _ : state) {
        for (int p = 0; p < 64; ++p) {
            const UlkMath::Matrix local = UlkMath::PartLocal(model.parts[p]);
            const int parent = model.parts[p].parent;
            chain[p] = parent < 0 ? local : DrawMath::Multiply(local, chain[parent]);
            UlkMath::Matrix m = DrawMath::Multiply(chain[p], world);
            benchmark::DoNotOptimize(m);
        }
    }
    state.SetItemsProcessed(state.iterations() * 64);
}

void BM_PartWorldChain(benchmark::State& state) { Walked(state, 1); }
void BM_TopDownChain(benchmark::State& state) { TopDown(state, 1); }
void BM_PartWorldTree(benchmark::State& state) { Walked(state, 3); }
void BM_PartWorldChainRootPosed(benchmark::State& state) { Walked(state, 1, true); }
void BM_TopDownChainRootPosed(benchmark::State& state) { TopDown(state, 1, true); }
void BM_TopDownTree(benchmark::State& state) { TopDown(state, 3); }

}  // namespace

BENCHMARK(BM_PartWorldChain);
BENCHMARK(BM_TopDownChain);
BENCHMARK(BM_PartWorldTree);
BENCHMARK(BM_TopDownTree);
BENCHMARK(BM_PartWorldChainRootPosed);
BENCHMARK(BM_TopDownChainRootPosed);
BENCHMARK_MAIN();
