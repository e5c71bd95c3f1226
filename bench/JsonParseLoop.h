// The JSON reader's benchmark loop: whole-document parses of one text, the tree freed each
// iteration, MB/s reported. Shared by the JSON benchmark and the benchmarks that set another
// reader beside it.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "modhost/json/JsonReader.h"

inline void ParseJsonDocument(benchmark::State& state, const std::string& document) {
    for (auto _ : state) {
        JsonValue value;
        std::string error;
        if (!JsonReader::ParseDocument(document, value, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}
