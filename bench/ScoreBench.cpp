// The score table's walks over a table of 10,000 entries in the benchmark's memory (10 castles
// of 1,000): ScoreTable's find of an entry by its level and name, and the undo of a mod's
// added entry (found again by every field it was left with, then taken out of its castle and,
// for the next round, put back), each beside a plain loop over the same castles with no
// readability checks. The entries looked for are the last of the last castle, so each walk
// passes every entry. Printed: ns per entry walked.
#include <benchmark/benchmark.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "progress/scores/ScoreWalk.h"

namespace {

using ScoreRecords::Castle;
using ScoreRecords::Entry;
using ScoreRecords::Table;

constexpr int32_t kCastles = 10;
constexpr int32_t kPerCastle = 1000;
constexpr int32_t kEntries = kCastles * kPerCastle;

struct BenchTable {
    BenchTable() : entries(kCastles, std::vector<Entry>(kPerCastle + 1)), castles(kCastles),
                   pointers(kCastles) {
        for (int32_t c = 0; c < kCastles; ++c) {
            for (int32_t i = 0; i < kPerCastle; ++i) {
                Entry& entry = entries[c][i];
                std::memset(&entry, 0, sizeof entry);
                ScoreWalk::CopyText(entry.name, i % 7 == 0 ? "Player" : "Aldric");
                ScoreWalk::CopyText(entry.level,
                                    ("levels/castle" + std::to_string(c) + ".lvl").c_str());
                entry.points = 100000 - i;
            }
            castles[c] = Castle{0, entries[c].data(), kPerCastle};
            pointers[c] = &castles[c];
        }
        table.castles = pointers.data();
        table.castleCount = kCastles;
        // The mod's entry: named like the player's, on his level, written by the loader.
        modEntry = entries[kCastles - 1][kPerCastle - 1];
        ScoreWalk::CopyText(modEntry.name, "Player");
        modEntry.written = 1;
        entries[kCastles - 1][kPerCastle - 1] = modEntry;
    }

    std::vector<std::vector<Entry>> entries;
    std::vector<Castle> castles;
    std::vector<Castle*> pointers;
    Table table{};
    Entry modEntry{};
};

void PerEntry(benchmark::State& state) {
    state.counters["per_entry"] = benchmark::Counter(
        kEntries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BenchFind(benchmark::State& state) {
    BenchTable bench;
    const std::string level = "levels/castle9.lvl";
    ScoreWalk::CopyText(bench.entries[kCastles - 1][kPerCastle - 2].name, "Wanted");
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScoreWalk::Find(&bench.table, level.c_str(), "Wanted"));
    }
    PerEntry(state);
}

void BenchFindPlain(benchmark::State& state) {
    BenchTable bench;
    const std::string level = "levels/castle9.lvl";
    ScoreWalk::CopyText(bench.entries[kCastles - 1][kPerCastle - 2].name, "Wanted");
    for (auto _ : state) {
        int32_t found = -1;
        int32_t index = 0;
        for (int32_t c = 0; c < bench.table.castleCount && found < 0; ++c) {
            const Castle* castle = bench.table.castles[c];
            for (int32_t i = 0; i < castle->count; ++i, ++index) {
                const Entry& entry = castle->entries[i];
                if (std::strncmp(entry.level, level.c_str(), 63) == 0 &&
                    std::strncmp(entry.name, "Wanted", 63) == 0) {
                    found = index;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(found);
    }
    PerEntry(state);
}

// The mod's entry found by its fields and taken out, then appended again for the next round.
void BenchUndoAdded(benchmark::State& state) {
    BenchTable bench;
    Castle& last = bench.castles[kCastles - 1];
    for (auto _ : state) {
        const std::optional<ScoreWalk::Place> place =
            ScoreWalk::At(&bench.table, ScoreWalk::FindSame(&bench.table, bench.modEntry));
        if (place) ScoreWalk::Remove(&bench.table, *place);
        last.entries[last.count++] = bench.modEntry;
    }
    PerEntry(state);
}

void BenchUndoAddedPlain(benchmark::State& state) {
    BenchTable bench;
    Castle& last = bench.castles[kCastles - 1];
    const Entry& like = bench.modEntry;
    for (auto _ : state) {
        bool removed = false;
        for (int32_t c = 0; c < bench.table.castleCount && !removed; ++c) {
            Castle* castle = bench.table.castles[c];
            for (int32_t i = 0; i < castle->count; ++i) {
                Entry& entry = castle->entries[i];
                if (entry.points == like.points && entry.written == like.written &&
                    entry.value == like.value && std::strncmp(entry.name, like.name, 63) == 0 &&
                    std::strncmp(entry.level, like.level, 63) == 0) {
                    std::memmove(&entry, &entry + 1,
                                 static_cast<size_t>(castle->count - i - 1) * sizeof(Entry));
                    --castle->count;
                    removed = true;
                    break;
                }
            }
        }
        last.entries[last.count++] = like;
    }
    PerEntry(state);
}

}  // namespace

BENCHMARK(BenchFind);
BENCHMARK(BenchFindPlain);
BENCHMARK(BenchUndoAdded);
BENCHMARK(BenchUndoAddedPlain);
BENCHMARK_MAIN();
