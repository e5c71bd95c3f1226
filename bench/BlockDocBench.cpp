// The block-syntax reader on a generated document of about 8 MiB: records of a game script
// (nested blocks, ints, floats, vectors, quoted texts, bare flags, comments), beside the JSON
// reader on the same records written as JSON to the same size. Reports MB/s of whole parses:
// the reader alone into a tree, the same as a mod's Parse takes it (bounded, and every node
// entered into the store's node set), and the JSON reader. And the cost of a binding made and
// dropped, with few and with many others in the store.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "modhost/block_expression/BlockDoc.h"
#include "modhost/block_expression/BlockDocs.h"
#include "modhost/block_expression/BlockNode.h"
#include "modhost/block_expression/BlockStore.h"

#include "BenchRandom.h"
#include "JsonParseLoop.h"

namespace {

constexpr size_t kDocumentSize = 8u << 20;

const char* const kWords[] = {"lantern", "arena", "shard",  "torch", "gate",  "bonus",
                              "sprite",  "ember", "level",  "crown", "sound", "key"};

struct Record {
    uint32_t n;
    std::string name;
    uint32_t health;
    char speed[24];
    char colour[3][16];
    bool flag;
    std::string item;
    uint32_t count;
};

Record Make(Random& random, uint32_t n) {
    Record r{};
    r.n = n;
    r.name = std::string(kWords[random.Below(12)]) + " of the " + kWords[random.Below(12)];
    r.health = random.Below(1000);
    std::snprintf(r.speed, sizeof r.speed, "%.3f", random.Below(100000) / 997.0);
    for (auto& c : r.colour) std::snprintf(c, sizeof c, "%.2f", random.Below(101) / 100.0);
    r.flag = random.Below(2) != 0;
    r.item = kWords[random.Below(12)];
    r.count = random.Below(10);
    return r;
}

std::string BlockRecord(const Record& r) {
    std::string s = "// record " + std::to_string(r.n) + "\n$monster_" + std::to_string(r.n) +
                    " {\n  $name \"" + r.name + "\"\n  $health " + std::to_string(r.health) +
                    "\n  $speed " + r.speed + "\n  $colour " + r.colour[0] + " " + r.colour[1] +
                    " " + r.colour[2] + "\n";
    if (r.flag) s += "  $flying\n";
    return s + "  $drops { $item \"" + r.item + "\" $count " + std::to_string(r.count) +
           " }\n}\n";
}

std::string JsonRecord(const Record& r) {
    return "\"monster_" + std::to_string(r.n) + "\": {\n  \"name\": \"" + r.name +
           "\",\n  \"health\": " + std::to_string(r.health) + ",\n  \"speed\": " + r.speed +
           ",\n  \"colour\": [" + r.colour[0] + ", " + r.colour[1] + ", " + r.colour[2] +
           "],\n  \"flying\": " + (r.flag ? "true" : "false") + ",\n  \"drops\": {\"item\": \"" +
           r.item + "\", \"count\": " + std::to_string(r.count) + "}\n}";
}

const std::string& BlockDocument() {
    static const std::string document = [] {
        Random random{7};
        std::string text;
        for (uint32_t n = 0; text.size() < kDocumentSize; ++n) text += BlockRecord(Make(random, n));
        return text;
    }();
    return document;
}

const std::string& JsonDocument() {
    static const std::string document = [] {
        Random random{7};
        std::string text = "{";
        for (uint32_t n = 0; text.size() < kDocumentSize; ++n) {
            text += (n == 0 ? "\n" : ",\n") + JsonRecord(Make(random, n));
        }
        return text + "\n}\n";
    }();
    return document;
}

// Runs one whole parse of the block document per iteration; body answers false to stop.
template <typename Body>
void Measure(benchmark::State& state, Body&& body) {
    const std::string& document = BlockDocument();
    for (auto _ : state) {
        if (!body(document)) break;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}

void BM_BlockDocParse(benchmark::State& state) {
    Measure(state, [](const std::string& document) {
        BlockNode root{std::string_view()};
        BlockDoc::Budget budget{SIZE_MAX};
        benchmark::DoNotOptimize(BlockDoc::Parse(document, root, 0, budget));
        return true;
    });
}

// The same with the tree freed outside the timing: what reading costs apart from freeing.
void BM_BlockDocParseWithoutFreeing(benchmark::State& state) {
    Measure(state, [&](const std::string& document) {
        auto root = std::make_unique<BlockNode>(std::string_view());
        BlockDoc::Budget budget{SIZE_MAX};
        benchmark::DoNotOptimize(BlockDoc::Parse(document, *root, 0, budget));
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
        return true;
    });
}

void BM_BlockDocParseIntoStore(benchmark::State& state) {
    Measure(state, [&](const std::string& document) {
        BlockStore store;
        std::string reason;
        if (BlockDocs::ParseRoot(store, document, "", reason) == nullptr) {
            state.SkipWithError(reason.c_str());
            return false;
        }
        benchmark::DoNotOptimize(store);
        return true;
    });
}

void BM_JsonSameRecords(benchmark::State& state) { ParseJsonDocument(state, JsonDocument()); }

// A mod that hangs a document on each of many objects and drops them one by one, as its
// objects go: per binding, made and dropped.
void BM_BlockDocBindAndDrop(benchmark::State& state) {
    const auto count = static_cast<uintptr_t>(state.range(0));
    for (auto _ : state) {
        BlockStore store;
        for (uintptr_t key = 1; key <= count; ++key) benchmark::DoNotOptimize(store.Bind(key));
        for (uintptr_t key = 1; key <= count; ++key) store.DropBinding(key);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

}  // namespace

BENCHMARK(BM_BlockDocParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockDocParseWithoutFreeing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockDocParseIntoStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonSameRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockDocBindAndDrop)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
