// The bonuses' per-frame and per-event paths over records in the benchmark's memory: the
// placement walk of a room of 4,096 placements (the same walk the type drop and the bonus
// reads make, with its readability checks), the level-stamped cache answering a model for each
// of 4,096 placements, a take event dispatched to 32 mods' listeners, and a res_id looked up in
// a table of 64 bonus types (frames unmarked, so every lookup checks the table, and marked);
// each beside a plain loop over the same records. Printed: ns per placement, per lookup, per
// listener and per type.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/frame/FrameStamp.h"
#include "world/access/BonusTable.h"
#include "world/bonuses/PlacementWalk.h"
#include "world/bonuses/StampedCache.h"
#include "world/shared/ListenerList.h"

namespace {

constexpr int32_t kPlacements = 4096;
constexpr int32_t kListeners = 32;
constexpr int32_t kModels = 64;

struct BenchRoom {
    BenchRoom() : level(new GameLevel()), rooms(1), records(kPlacements), pointers(kPlacements) {
        std::memset(level.get(), 0, sizeof(GameLevel));
        for (int32_t i = 0; i < kPlacements; ++i) {
            BonusPlacement& record = records[static_cast<size_t>(i)];
            std::memset(&record, 0, sizeof record);
            record.placementClass = i % 5 == 0 ? kBonusClass : 2;
            record.isLive = 1;
            pointers[static_cast<size_t>(i)] = reinterpret_cast<Placement*>(&record);
        }
        rooms[0].body.placements = pointers.data();
        rooms[0].body.placementCount = kPlacements;
        level->rooms = rooms.data();
        level->roomCount = 1;
        level->currentRoom = &rooms[0];
        World::SetLevel(level.get());
    }
    ~BenchRoom() { World::SetLevel(nullptr); }

    std::unique_ptr<GameLevel> level;
    std::vector<RoomEntry> rooms;
    std::vector<BonusPlacement> records;
    std::vector<Placement*> pointers;
};

void PerPlacement(benchmark::State& state, int32_t count, const char* name) {
    state.counters[name] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BenchPlacementWalk(benchmark::State& state) {
    BenchRoom bench;
    for (auto _ : state) {
        int32_t live = 0;
        PlacementWalk::ForEach(0, [&live](int32_t, BonusPlacement* placement) {
            live += placement->placementClass == kBonusClass && placement->isLive != 0;
        });
        benchmark::DoNotOptimize(live);
    }
    PerPlacement(state, kPlacements, "per_placement");
}

void BenchPlacementWalkPlain(benchmark::State& state) {
    BenchRoom bench;
    for (auto _ : state) {
        int32_t live = 0;
        for (Placement* pointer : bench.pointers) {
            const auto* placement = reinterpret_cast<const BonusPlacement*>(pointer);
            live += placement->placementClass == kBonusClass && placement->isLive != 0;
        }
        benchmark::DoNotOptimize(live);
    }
    PerPlacement(state, kPlacements, "per_placement");
}

// The game's model list as the registry would search it: a miss walks it.
struct Models {
    uint32_t ids[kModels];
    int32_t values[kModels];
    Models() {
        for (int32_t i = 0; i < kModels; ++i) {
            ids[i] = static_cast<uint32_t>(1000 + i);
            values[i] = i;
        }
    }
    const int32_t* Find(uint32_t id) const {
        for (int32_t i = 0; i < kModels; ++i) {
            if (ids[i] == id) return &values[i];
        }
        return nullptr;
    }
};

// 4,096 placements drawing eight models between them, as a frame of kind entities asks.
uint32_t ModelOf(int32_t placement) { return static_cast<uint32_t>(1000 + 56 + placement % 8); }

void BenchStampedCache(benchmark::State& state) {
    const Models models;
    StampedCache<uint32_t, const int32_t*> cache;
    for (auto _ : state) {
        for (int32_t i = 0; i < kPlacements; ++i) {
            benchmark::DoNotOptimize(
                cache.Get(7, ModelOf(i), [&models](uint32_t id) { return models.Find(id); }));
        }
    }
    PerPlacement(state, kPlacements, "per_lookup");
}

void BenchStampedCachePlain(benchmark::State& state) {
    const Models models;
    for (auto _ : state) {
        for (int32_t i = 0; i < kPlacements; ++i) benchmark::DoNotOptimize(models.Find(ModelOf(i)));
    }
    PerPlacement(state, kPlacements, "per_lookup");
}

struct TakePayload {
    int (*fn)(const void* event, void* user);
    void* user;
};

int Ignore(const void* event, void* user) {
    benchmark::DoNotOptimize(event);
    benchmark::DoNotOptimize(user);
    return 0;
}

void BenchListenerDispatch(benchmark::State& state) {
    ListenerList<TakePayload> listeners;
    std::vector<int> owners(kListeners);
    for (int& owner : owners) {
        listeners.Add(reinterpret_cast<ModHandle*>(&owner), TakePayload{&Ignore, &owner});
    }
    const int event = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(listeners.Dispatch(
            Listeners::Answers::FirstNonZero, [](const auto&) { return true; },
            [&event](const auto& entry) { return entry.payload.fn(&event, entry.payload.user); }));
    }
    PerPlacement(state, kListeners, "per_listener");
}

void BenchListenerDispatchPlain(benchmark::State& state) {
    std::vector<TakePayload> listeners;
    std::vector<int> owners(kListeners);
    for (int& owner : owners) listeners.push_back(TakePayload{&Ignore, &owner});
    const int event = 0;
    for (auto _ : state) {
        int answer = 0;
        for (const TakePayload& listener : listeners) {
            answer = listener.fn(&event, listener.user);
            if (answer != 0) break;
        }
        benchmark::DoNotOptimize(answer);
    }
    PerPlacement(state, kListeners, "per_listener");
}

// The game's type table where the game keeps it: its two words at their fixed address and the
// records after them, in pages mapped there (the words hold 32-bit pointers).
constexpr int32_t kTypes = 64;
constexpr uintptr_t kTablePage = BonusTable::kTableAddress & ~uintptr_t{0xFFF};
constexpr uintptr_t kRecordsAt = kTablePage + 0x1000;
constexpr size_t kMapped = 0x1000 + kTypes * BonusTable::kTypeSize;

struct BenchTypes {
    BenchTypes() {
        void* at = mmap(reinterpret_cast<void*>(kTablePage), kMapped, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        mapped = at == reinterpret_cast<void*>(kTablePage);
        if (!mapped) return;
        auto* records = reinterpret_cast<char*>(kRecordsAt);
        for (int32_t i = 0; i < kTypes; ++i) {
            char* type = records + i * BonusTable::kTypeSize;
            std::snprintf(type + BonusTable::kNameOffset, BonusTable::kTextBytes, "Type %d", i);
            std::snprintf(type + BonusTable::kResIdOffset, BonusTable::kTextBytes, "type_%d", i);
        }
        auto* words = reinterpret_cast<uint32_t*>(BonusTable::kTableAddress);
        words[0] = static_cast<uint32_t>(kRecordsAt);
        words[1] = kTypes;
    }
    ~BenchTypes() {
        if (mapped) munmap(reinterpret_cast<void*>(kTablePage), kMapped);
    }
    bool mapped = false;
};

// The last type's res_id: the lookup walks the whole table.
constexpr char kLastId[] = "type_63";

void BenchResIdLookup(benchmark::State& state, bool framesMarked) {
    BenchTypes types;
    if (!types.mapped) {
        state.SkipWithError("the table's address is taken in this process");
        return;
    }
    if (framesMarked) FrameStamp::Advance();
    for (auto _ : state) benchmark::DoNotOptimize(BonusTable::IndexOfId(kLastId));
    FrameStamp::Stop();
    PerPlacement(state, kTypes, "per_type");
}

void BenchResIdLookupFramesUnmarked(benchmark::State& state) { BenchResIdLookup(state, false); }
void BenchResIdLookupFramesMarked(benchmark::State& state) { BenchResIdLookup(state, true); }

void BenchResIdLookupPlain(benchmark::State& state) {
    BenchTypes types;
    if (!types.mapped) {
        state.SkipWithError("the table's address is taken in this process");
        return;
    }
    const auto* records = reinterpret_cast<const char*>(kRecordsAt);
    for (auto _ : state) {
        int32_t found = -1;
        for (int32_t i = 0; i < kTypes; ++i) {
            const char* resId = records + i * BonusTable::kTypeSize + BonusTable::kResIdOffset;
            if (std::strcmp(resId, kLastId) == 0) {
                found = i;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    PerPlacement(state, kTypes, "per_type");
}

}  // namespace

BENCHMARK(BenchPlacementWalk);
BENCHMARK(BenchPlacementWalkPlain);
BENCHMARK(BenchStampedCache);
BENCHMARK(BenchStampedCachePlain);
BENCHMARK(BenchListenerDispatch);
BENCHMARK(BenchListenerDispatchPlain);
BENCHMARK(BenchResIdLookupFramesUnmarked);
BENCHMARK(BenchResIdLookupFramesMarked);
BENCHMARK(BenchResIdLookupPlain);
BENCHMARK_MAIN();
