// The ctrl ids over a level of 4,096 ctrl placements in the benchmark's memory: the rebuild a
// level change brings (every room's array walked, each record's class read) and the lookup of
// an id (the list built, then the record found still in its room), each beside a plain loop
// over the same arrays. Printed: ns per ctrl.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "world/access/World.h"
#include "world/ctrls/CtrlIds.h"

namespace {

constexpr int32_t kRooms = 4;
constexpr int32_t kPerRoom = 1024;
constexpr int32_t kCtrls = kRooms * kPerRoom;

struct BenchLevel {
    BenchLevel()
        : level(std::make_unique<GameLevel>()),
          rooms(kRooms),
          records(static_cast<size_t>(kCtrls)),
          arrays(kRooms, std::vector<Placement*>(kPerRoom)) {
        std::memset(level.get(), 0, sizeof *level);
        for (int32_t r = 0; r < kRooms; ++r) {
            RoomBody& body = rooms[static_cast<size_t>(r)].body;
            std::memset(&rooms[static_cast<size_t>(r)], 0, sizeof(RoomEntry));
            body.tag = kRoomBodyTag;
            for (int32_t i = 0; i < kPerRoom; ++i) {
                Placement& record = records[static_cast<size_t>(r * kPerRoom + i)];
                record.placementClass = 1 + static_cast<uint32_t>(i % 8);  // blocks 1..8
                arrays[static_cast<size_t>(r)][static_cast<size_t>(i)] = &record;
            }
            body.placements = arrays[static_cast<size_t>(r)].data();
            body.placementCount = kPerRoom;
        }
        level->rooms = rooms.data();
        level->roomCount = kRooms;
        World::SetLevel(level.get());
    }
    ~BenchLevel() { World::SetLevel(nullptr); }

    std::unique_ptr<GameLevel> level;
    std::vector<RoomEntry> rooms;
    std::vector<Placement> records;
    std::vector<std::vector<Placement*>> arrays;
};

void PerCtrl(benchmark::State& state) {
    state.counters["per_ctrl"] = benchmark::Counter(
        kCtrls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BenchRebuild(benchmark::State& state) {
    BenchLevel bench;
    for (auto _ : state) {
        World::RaiseLevelStamp();
        CtrlIds::RebuildIfStale();
        benchmark::DoNotOptimize(CtrlIds::Find(1));
    }
    PerCtrl(state);
}

void BenchRebuildPlain(benchmark::State& state) {
    BenchLevel bench;
    struct Entry {
        uint32_t id;
        RoomBody* room;
        Placement* record;
    };
    std::vector<Entry> entries;
    for (auto _ : state) {
        entries.clear();
        uint32_t next = 1;
        for (RoomEntry& entry : bench.rooms) {
            for (int32_t i = 0; i < entry.body.placementCount; ++i) {
                Placement* record = entry.body.placements[i];
                if (record->placementClass != 9 && record->placementClass != 10) {
                    entries.push_back({next++, &entry.body, record});
                }
            }
        }
        benchmark::DoNotOptimize(entries.data());
    }
    PerCtrl(state);
}

// The last id of the level: its entry found and its record looked for in its room's array.
void BenchLookup(benchmark::State& state) {
    BenchLevel bench;
    CtrlIds::RebuildIfStale();
    for (auto _ : state) benchmark::DoNotOptimize(CtrlIds::Find(kCtrls));
    PerCtrl(state);
}

void BenchLookupPlain(benchmark::State& state) {
    BenchLevel bench;
    const Placement* wanted = &bench.records.back();
    for (auto _ : state) {
        const Placement* found = nullptr;
        for (RoomEntry& entry : bench.rooms) {
            for (int32_t i = 0; i < entry.body.placementCount && found == nullptr; ++i) {
                if (entry.body.placements[i] == wanted) found = entry.body.placements[i];
            }
        }
        benchmark::DoNotOptimize(found);
    }
    PerCtrl(state);
}

}  // namespace

BENCHMARK(BenchRebuild);
BENCHMARK(BenchRebuildPlain);
BENCHMARK(BenchLookup);
BENCHMARK(BenchLookupPlain);
BENCHMARK_MAIN();
