// The JSON reader on generated documents of about 8 MiB each: manifest-like records (objects,
// arrays, strings with escapes, integers and decimals), a number-heavy table and an
// escape-heavy text list, each beside RapidJSON's DOM on the same bytes (its default flags,
// and for the numbers also its full-precision conversion, the one comparable to ours).
// Reports MB/s of whole-document parses, and of the number conversion alone beside strtod.
// Goals against RapidJSON's default flags: records at least 0.85x, numbers at least 0.7x.
// Run with --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true, so that no
// single cold pass decides a figure and a peer's passes alternate with ours; compare the
// best and the median of each pair.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "modhost/json/JsonNumber.h"
#include "modhost/json/JsonReader.h"

#include "BenchRandom.h"
#include "JsonParseLoop.h"

namespace {

constexpr size_t kDocumentSize = 8u << 20;

const char* const kWords[] = {"morvanth", "arena", "shader", "texture", "menu",  "bonus",
                              "sprite",   "model", "level",  "pack",    "sound", "hud"};

std::string Word(Random& random) { return kWords[random.Below(12)]; }

// A quoted text of words, now and then with an escape or a \u sequence in it.
std::string Text(Random& random, uint32_t words) {
    std::string text = "\"";
    for (uint32_t i = 0; i < words; ++i) {
        if (i != 0) text += ' ';
        text += Word(random);
        switch (random.Below(10)) {
        case 0: text += "\\\"quoted\\\""; break;
        case 1: text += "\\n"; break;
        case 2: text += "\\u00e9t\\u00e9"; break;
        case 3: text += "\\uD83C\\uDFAE"; break;
        case 4: text += "\\\\path\\/to"; break;
        default: break;
        }
    }
    return text + "\"";
}

std::string Decimal(Random& random) {
    char number[48];
    switch (random.Below(4)) {
    case 0: std::snprintf(number, sizeof number, "%u", random.Below(100000)); break;
    case 1: std::snprintf(number, sizeof number, "-%u.%02u", random.Below(1000), random.Below(100)); break;
    case 2: std::snprintf(number, sizeof number, "%.6g", random.Below(1000000) / 997.0); break;
    default: std::snprintf(number, sizeof number, "%.3e", random.Below(1000000) * 1e-9); break;
    }
    return number;
}

// {"mods":[{...}, ...]} with records shaped like manifests plus some settings.
std::string ManifestRecords() {
    Random random{1};
    std::string document = "{\"mods\": [\n";
    for (uint32_t n = 0; document.size() < kDocumentSize; ++n) {
        if (n != 0) document += ",\n";
        document += "  {\"id\": \"" + Word(random) + "." + Word(random) + "_" + std::to_string(n) +
                    "\", \"name\": " + Text(random, 3) + ", \"version\": \"1." +
                    std::to_string(random.Below(20)) + "." + std::to_string(random.Below(9)) +
                    "\", \"api_version\": 1, \"description\": " + Text(random, 12) +
                    ", \"enabled\": " + (random.Below(2) ? "true" : "false") +
                    ", \"icon\": null, \"load_after\": [";
        for (uint32_t i = random.Below(4); i > 0; --i) {
            document += "\"" + Word(random) + "\"" + (i > 1 ? ", " : "");
        }
        document += "], \"settings\": {\"scale\": " + Decimal(random) + ", \"offset\": [" +
                    Decimal(random) + ", " + Decimal(random) + ", " + Decimal(random) +
                    "], \"colour\": {\"r\": " + std::to_string(random.Below(256)) +
                    ", \"g\": " + std::to_string(random.Below(256)) +
                    ", \"b\": " + std::to_string(random.Below(256)) + "}}}";
    }
    return document + "\n]}\n";
}

// Rows of eight numbers of every common form.
std::string NumberTable() {
    Random random{2};
    std::string document = "[";
    while (document.size() < kDocumentSize) {
        if (document.size() > 1) document += ",\n";
        document += "[";
        for (int i = 0; i < 8; ++i) document += (i ? ", " : "") + Decimal(random);
        document += "]";
    }
    return document + "]";
}

std::string TextList() {
    Random random{3};
    std::string document = "[";
    while (document.size() < kDocumentSize) {
        if (document.size() > 1) document += ",\n";
        document += Text(random, 1 + random.Below(30));
    }
    return document + "]";
}

void Parse(benchmark::State& state, const std::string& document) {
    ParseJsonDocument(state, document);
}

// The peer: a RapidJSON document built from the text (copied strings, its pool allocator),
// freed each iteration as ours is.
template <unsigned kFlags>
void ParseRapidJson(benchmark::State& state, const std::string& document) {
    for (auto _ : state) {
        rapidjson::Document value;
        value.Parse<kFlags>(document.data(), document.size());
        if (value.HasParseError()) {
            state.SkipWithError("RapidJSON refused the document");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}

const std::string& ManifestRecordsDocument() {
    static const std::string document = ManifestRecords();
    return document;
}

const std::string& NumberTableDocument() {
    static const std::string document = NumberTable();
    return document;
}

const std::string& TextListDocument() {
    static const std::string document = TextList();
    return document;
}

constexpr unsigned kRapidDefault = rapidjson::kParseDefaultFlags;
constexpr unsigned kRapidExact = rapidjson::kParseFullPrecisionFlag;

void BM_JsonManifestRecords(benchmark::State& state) { Parse(state, ManifestRecordsDocument()); }
void BM_RapidJsonManifestRecords(benchmark::State& state) {
    ParseRapidJson<kRapidDefault>(state, ManifestRecordsDocument());
}
void BM_JsonNumberTable(benchmark::State& state) { Parse(state, NumberTableDocument()); }
void BM_RapidJsonNumberTable(benchmark::State& state) {
    ParseRapidJson<kRapidDefault>(state, NumberTableDocument());
}
void BM_RapidJsonNumberTableFullPrecision(benchmark::State& state) {
    ParseRapidJson<kRapidExact>(state, NumberTableDocument());
}
void BM_JsonTextList(benchmark::State& state) { Parse(state, TextListDocument()); }
void BM_RapidJsonTextList(benchmark::State& state) {
    ParseRapidJson<kRapidDefault>(state, TextListDocument());
}

// The number conversion alone, beside the C library's strtod on the same texts.
const std::vector<std::string>& NumberTexts() {
    static const std::vector<std::string> texts = [] {
        Random random{4};
        std::vector<std::string> list;
        for (int i = 0; i < 100000; ++i) list.push_back(Decimal(random));
        return list;
    }();
    return texts;
}

void BM_JsonNumberConvert(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& text : NumberTexts()) {
            double value;
            bytes += JsonNumber::Convert(text.data(), text.size(), value);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * NumberTexts().size()));
}

void BM_Strtod(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& text : NumberTexts()) {
            char* end;
            const double value = std::strtod(text.c_str(), &end);
            bytes += static_cast<size_t>(end - text.c_str());
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * NumberTexts().size()));
}

}  // namespace

BENCHMARK(BM_JsonNumberConvert);
BENCHMARK(BM_Strtod);
// At least 2 s each: a document is parsed a hundred times or more, so the first pass's page
// faults and cold caches weigh little in the figure.
BENCHMARK(BM_JsonManifestRecords)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RapidJsonManifestRecords)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_JsonNumberTable)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RapidJsonNumberTable)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RapidJsonNumberTableFullPrecision)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_JsonTextList)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RapidJsonTextList)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
