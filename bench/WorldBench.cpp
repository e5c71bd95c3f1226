// The world access layer's per-frame paths over a level in the benchmark's memory: the entity
// walk of a room of 400 entities (EntityCount and the last EntityAt), EntityAt and RoomBodyAt
// lookups, each beside a plain loop over the same records, and one readability check alone
// (Memory::IsCommitted of an entity, the query every step of the walk makes). Printed: ns per
// walk, per lookup and per check.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/memory/CommittedMemory.h"
#include "world/access/World.h"

namespace {

constexpr int32_t kEntities = 400;
constexpr int32_t kRooms = 16;

// Owns the level's memory and makes it the one World reads for as long as the object lives.
// World's level is shared state, so only one BenchLevel may exist at a time: a second would
// replace the first, and its destructor would leave World without a level.
struct BenchLevel {
    // Both vectors get their final size here. The level and the entities' links keep raw pointers
    // into them, so neither may grow afterwards.
    BenchLevel() : level(new GameLevel()), rooms(kRooms), entities(kEntities) {
        // Every field not set below reads as zero.
        std::memset(level.get(), 0, sizeof(GameLevel));
        // A room's number equals its index, so the current room, rooms[3], is the room 3 that the
        // benchmarks ask for.
        for (int32_t i = 0; i < kRooms; ++i) rooms[static_cast<size_t>(i)].number = i;
        level->rooms = rooms.data();
        level->roomCount = kRooms;
        level->currentRoom = &rooms[3];
        for (int32_t i = 0; i < kEntities; ++i) {
            std::memset(&entities[static_cast<size_t>(i)], 0, sizeof(GameEntity));
            entities[static_cast<size_t>(i)].type = i == kEntities - 1 ? kEntityPlayer : 2;
            // Links the entities in memory order: 398 points to 399, and 399 gets null, which ends
            // the walk.
            entities[static_cast<size_t>(i)].next =
                i + 1 < kEntities ? &entities[static_cast<size_t>(i) + 1] : nullptr;
        }
        level->firstEntity = entities.data();
        // Comes last, when the rooms and the entity list are complete.
        World::SetLevel(level.get());
    }
    // The destructor's body runs before the members are freed, so World drops its pointer while
    // the level still exists.
    ~BenchLevel() { World::SetLevel(nullptr); }

    std::unique_ptr<GameLevel> level;
    std::vector<RoomEntry> rooms;
    std::vector<GameEntity> entities;
};

void BenchEntityWalk(benchmark::State& state) {
    BenchLevel bench;
    for (auto _ : state) {
        benchmark::DoNotOptimize(World::EntityCount(3));
        // The last index makes this lookup go through the whole list, as the count before it does.
        benchmark::DoNotOptimize(World::EntityAt(3, kEntities - 1));
    }
    // The two calls pass 2 * 400 = 800 nodes a round. The flags scale that by the iterations and
    // turn the rate into time per node: a round of 1.6 microseconds prints as 2 ns.
    state.counters["per_node"] = benchmark::Counter(
        2 * kEntities,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BenchEntityWalkPlain(benchmark::State& state) {
    BenchLevel bench;
    for (auto _ : state) {
        // Two passes, to match the count and the lookup of BenchEntityWalk, so that both divide by
        // the same 800 nodes.
        for (int pass = 0; pass < 2; ++pass) {
            int32_t count = 0;
            for (GameEntity* node = bench.level->firstEntity; node != nullptr; node = node->next) {
                // Keeps the compiler from reducing the walk to less than a visit of each node.
                benchmark::DoNotOptimize(node);
                ++count;
            }
            benchmark::DoNotOptimize(count);
        }
    }
    state.counters["per_node"] = benchmark::Counter(
        2 * kEntities,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The first 16 entities by index, as a mod's loop over GetEntity reaches them.
void BenchEntityAt(benchmark::State& state) {
    BenchLevel bench;
    for (auto _ : state) {
        for (int32_t n = 0; n < 16; ++n) benchmark::DoNotOptimize(World::EntityAt(3, n));
    }
    // Time per lookup, averaged over near and far indices, not time per node.
    state.counters["per_lookup"] = benchmark::Counter(
        16, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BenchEntityAtPlain(benchmark::State& state) {
    BenchLevel bench;
    for (auto _ : state) {
        for (int32_t n = 0; n < 16; ++n) {
            GameEntity* node = bench.level->firstEntity;
            // Index n is n links from the head, so the 16 lookups follow 0 + 1 + ... + 15 = 120
            // links. The null test ends the walk early on a list shorter than n.
            for (int32_t i = 0; i < n && node != nullptr; ++i) node = node->next;
            benchmark::DoNotOptimize(node);
        }
    }
    state.counters["per_lookup"] = benchmark::Counter(
        16, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BenchRoomBodyAt(benchmark::State& state) {
    BenchLevel bench;
    for (auto _ : state) {
        // Every index from 0 to 15 has a room, so the path for a missing room is not measured.
        for (int32_t i = 0; i < kRooms; ++i) benchmark::DoNotOptimize(World::RoomBodyAt(i));
    }
    state.counters["per_lookup"] = benchmark::Counter(
        kRooms, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BenchRoomBodyAtPlain(benchmark::State& state) {
    BenchLevel bench;
    for (auto _ : state) {
        for (int32_t i = 0; i < kRooms; ++i) {
            // Only the upper bound is tested, as i starts at 0. The body's address is taken but
            // its contents are not read.
            benchmark::DoNotOptimize(i < bench.level->roomCount ? &bench.level->rooms[i].body
                                                                : nullptr);
        }
    }
    state.counters["per_lookup"] = benchmark::Counter(
        kRooms, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BenchReadabilityCheck(benchmark::State& state) {
    BenchLevel bench;
    for (auto _ : state) {
        // One check of a single entity in the middle of the array per round, so the reported time
        // is already the time per check and needs no counter.
        benchmark::DoNotOptimize(Memory::IsCommitted(&bench.entities[200], kGameEntitySize));
    }
}

BENCHMARK(BenchEntityWalk);
BENCHMARK(BenchEntityWalkPlain);
BENCHMARK(BenchEntityAt);
BENCHMARK(BenchEntityAtPlain);
BENCHMARK(BenchRoomBodyAt);
BENCHMARK(BenchRoomBodyAtPlain);
BENCHMARK(BenchReadabilityCheck);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
