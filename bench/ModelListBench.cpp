// The model list snapshot: one walk of the game's list, sorted, then a bisection per lookup,
// for 16,384 models linked in no order, beside the baseline of a plain sorted vector of the
// same addresses (the least a snapshot could cost: no walk, no checks).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "graphics/mmd/ModelListSnapshot.h"

namespace {

constexpr size_t kModels = 16384;

// The links, head and lookups are raw pointers into models, so that vector must keep its
// constructed size, and a copied GameList would still point into the original's nodes.
struct GameList {
    std::vector<GameModel> models;
    GameModel* head = nullptr;
    std::vector<const GameModel*> lookups;  // every model once, in a shuffled order

    GameList() : models(kModels) {
        std::vector<size_t> order(kModels);
        std::iota(order.begin(), order.end(), 0);
        // The fixed seed repeats the same orders from run to run; the second shuffle carries on
        // from the state the first leaves, so lookups do not follow the links.
        std::mt19937 random(1234);
        std::shuffle(order.begin(), order.end(), random);
        for (size_t i = 0; i < kModels; ++i) {
            GameModel& model = models[order[i]];
            model.tag = kGameModelTag;
            // If order began 5, 2, 9, head would be models[5], linked to models[2] and then
            // models[9]; the node at i = 16383 gets null, which ends the walk.
            model.next = i + 1 < kModels ? &models[order[i + 1]] : nullptr;
        }
        head = &models[order[0]];
        for (const GameModel& model : models) lookups.push_back(&model);
        std::shuffle(lookups.begin(), lookups.end(), random);
    }
};

const GameList& List() {
    static const GameList list;
    return list;
}

void SnapshotRebuild(benchmark::State& state) {
    ModelListSnapshot snapshot;
    uint32_t generation = 1;
    for (auto _ : state) {
        // The generation goes up before each call, so the first pass hands over 2 and no pass
        // repeats the number of the one before.
        snapshot.Rebuild(List().head, ++generation);
        benchmark::DoNotOptimize(snapshot.models.data());
    }
    state.SetItemsProcessed(state.iterations() * kModels);
}
BENCHMARK(SnapshotRebuild);

void SortedVectorRebuild(benchmark::State& state) {
    std::vector<const GameModel*> sorted;
    for (auto _ : state) {
        // clear() keeps the capacity, so after the first pass the pushes need no allocation.
        sorted.clear();
        for (const GameModel* node = List().head; node != nullptr; node = node->next) {
            sorted.push_back(node);
        }
        std::sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * kModels);
}
BENCHMARK(SortedVectorRebuild);

void SnapshotLookup(benchmark::State& state) {
    ModelListSnapshot snapshot;
    snapshot.Rebuild(List().head, 1);
    size_t found = 0;
    for (auto _ : state) {
        for (const GameModel* model : List().lookups) found += snapshot.Contains(model);
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * kModels);
}
BENCHMARK(SnapshotLookup);

void SortedVectorLookup(benchmark::State& state) {
    // Sorting a copy leaves the shared lookups shuffled as the order of the questions; both hold
    // the same nodes, so every search hits.
    std::vector<const GameModel*> sorted(List().lookups);
    std::sort(sorted.begin(), sorted.end());
    size_t found = 0;
    for (auto _ : state) {
        for (const GameModel* model : List().lookups) {
            found += std::binary_search(sorted.begin(), sorted.end(), model);
        }
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * kModels);
}
BENCHMARK(SortedVectorLookup);

}  // namespace

BENCHMARK_MAIN();
