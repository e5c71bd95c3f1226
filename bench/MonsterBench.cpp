// The monsters' per-call paths over records in the benchmark's memory: the living-monster walk
// and the handle table's rebuild over a room of 1,024 monsters (every monster operation that
// takes an index or a handle runs one of them, with their readability checks), and the
// name-and-cell text; each beside a plain loop over the same records. Printed: ns per monster
// and per text.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "world/monsters/CellName.h"
#include "world/monsters/LivingWalk.h"

namespace {

constexpr int32_t kMonsters = 1024;

struct BenchRoom {
    BenchRoom() : entities(kMonsters), placements(kMonsters) {
        for (int32_t i = 0; i < kMonsters; ++i) {
            GameEntity& entity = entities[static_cast<size_t>(i)];
            MonsterPlacement& placement = placements[static_cast<size_t>(i)];
            std::memset(&entity, 0, sizeof entity);
            std::memset(&placement, 0, sizeof placement);
            placement.placementClass = kMonsterClass;
            placement.live = i % 16 == 0 ? 0 : 1;  // a few dead among them
            entity.placement = reinterpret_cast<Placement*>(&placement);
            entity.next = i + 1 < kMonsters ? &entities[static_cast<size_t>(i) + 1] : nullptr;
        }
    }
    GameEntity* First() { return entities.data(); }

    std::vector<GameEntity> entities;
    std::vector<MonsterPlacement> placements;
};

void PerItem(benchmark::State& state, int32_t count, const char* name) {
    state.counters[name] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BenchLivingWalk(benchmark::State& state) {
    BenchRoom room;
    for (auto _ : state) {
        int32_t living = 0;
        LivingWalk::Each(room.First(), [&](GameEntity*, int32_t) {
            ++living;
            return false;
        });
        benchmark::DoNotOptimize(living);
    }
    PerItem(state, kMonsters, "per_monster");
}

void BenchLivingWalkPlain(benchmark::State& state) {
    BenchRoom room;
    for (auto _ : state) {
        int32_t living = 0;
        for (const GameEntity* entity = room.First(); entity != nullptr; entity = entity->next) {
            const auto* placement = reinterpret_cast<const MonsterPlacement*>(entity->placement);
            living += entity->taken == 0 && placement->placementClass == kMonsterClass &&
                      placement->live != 0;
        }
        benchmark::DoNotOptimize(living);
    }
    PerItem(state, kMonsters, "per_monster");
}

void BenchRefreshHandles(benchmark::State& state) {
    BenchRoom room;
    std::vector<LivingWalk::HandleEntry> table;
    uint32_t next = 1;
    LivingWalk::Refresh(room.First(), table, next);
    for (auto _ : state) {
        LivingWalk::Refresh(room.First(), table, next);
        benchmark::DoNotOptimize(table.data());
    }
    PerItem(state, kMonsters, "per_monster");
}

// The same table built by a plain copy of the entities in order.
void BenchRefreshHandlesPlain(benchmark::State& state) {
    BenchRoom room;
    std::vector<LivingWalk::HandleEntry> table;
    for (auto _ : state) {
        std::vector<LivingWalk::HandleEntry> fresh;
        fresh.reserve(table.size() + 1);
        uint32_t handle = 1;
        for (const GameEntity* entity = room.First(); entity != nullptr; entity = entity->next) {
            const auto* placement = reinterpret_cast<const MonsterPlacement*>(entity->placement);
            if (placement->live != 0) fresh.push_back({handle++, entity, placement});
        }
        table.swap(fresh);
        benchmark::DoNotOptimize(table.data());
    }
    PerItem(state, kMonsters, "per_monster");
}

const char* const kTexts[] = {"spider_15_7", "spider", "j_skull_3_4", "mummy2_x_7",
                              "a_rather_long_monster_name_of_a_mod_39_28"};
constexpr int32_t kTextCount = sizeof kTexts / sizeof kTexts[0];

void BenchParseCellName(benchmark::State& state) {
    for (auto _ : state) {
        for (const char* text : kTexts) {
            char name[Monsters::kCellNameSpan];
            int32_t cx = 0, cy = 0;
            benchmark::DoNotOptimize(Monsters::ParseCellName(text, name, cx, cy));
            benchmark::DoNotOptimize(name[0] + cx + cy);
        }
    }
    PerItem(state, kTextCount, "per_text");
}

// A copy of each text and a search for its last '_': the least a parse does.
void BenchParseCellNamePlain(benchmark::State& state) {
    for (auto _ : state) {
        for (const char* text : kTexts) {
            char name[Monsters::kCellNameSpan];
            std::strncpy(name, text, sizeof name - 1);
            name[sizeof name - 1] = '\0';
            benchmark::DoNotOptimize(std::strrchr(name, '_'));
        }
    }
    PerItem(state, kTextCount, "per_text");
}

}  // namespace

BENCHMARK(BenchLivingWalk);
BENCHMARK(BenchLivingWalkPlain);
BENCHMARK(BenchRefreshHandles);
BENCHMARK(BenchRefreshHandlesPlain);
BENCHMARK(BenchParseCellName);
BENCHMARK(BenchParseCellNamePlain);
BENCHMARK_MAIN();
