// A property get and set through a key table of 25 rows, as an interface's GetProperty and
// SetProperty run them (key found by linear search, key, value and field tested committed,
// then the row's read or write), beside the row's read and write alone and a plain access of
// the same field. The key is the table's first row or its last. The get also asks whether
// the value it fills is writable memory: one VirtualQuery on Windows, as the committed test
// it replaced, but a read of /proc/self/maps in the POSIX layer, which dominates its figure
// here.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/mods/PropertyRow.h"

namespace {

struct Record {
    int32_t words[24];
    float speed;  // the last row's field
};

// 24 int rows with keys like those of the game's tables, then "speed".
struct Table {
    std::vector<std::string> keys;
    std::vector<PropertyRow> rows;

    Table() {
        for (int i = 0; i < 24; ++i) keys.push_back("field_number_" + std::to_string(i));
        keys.push_back("speed");
        for (int i = 0; i < 24; ++i) {
            rows.push_back({keys[i].c_str(), static_cast<uint32_t>(4 * i), PropertyRow::kInt32, 0,
                            0, 0, true});
        }
        rows.push_back({keys[24].c_str(), static_cast<uint32_t>(offsetof(Record, speed)),
                        PropertyRow::kFloat, 0, 0, 0, true});
    }
};

const Table& Rows() {
    static const Table table;
    return table;
}

// range(0): 0 for the first row's key, 1 for the last's.
const char* KeyOf(const benchmark::State& state) {
    return state.range(0) == 0 ? "field_number_0" : "speed";
}

void SetPerCall(benchmark::State& state) {
    state.counters["ns_per_call"] = benchmark::Counter(
        1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BenchTableGet(benchmark::State& state) {
    Record record{};
    const char* key = KeyOf(state);
    PropertyValue out{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            PropertyTable::Get(&record, Rows().rows.data(), Rows().rows.size(), key, &out));
        benchmark::ClobberMemory();
    }
    SetPerCall(state);
}

void BenchTableSet(benchmark::State& state) {
    Record record{};
    const char* key = KeyOf(state);
    PropertyValue value{};
    value.kind = state.range(0) == 0 ? OXEL_VALUE_INT : OXEL_VALUE_FLOATS;
    value.count = 1;
    for (auto _ : state) {
        ++value.intValue;
        value.floats[0] += 1.0f;
        benchmark::DoNotOptimize(
            PropertyTable::Set(&record, Rows().rows.data(), Rows().rows.size(), key, &value));
        benchmark::ClobberMemory();
    }
    SetPerCall(state);
}

// The row already found and the field known committed: the read and write themselves.
void BenchRowGet(benchmark::State& state) {
    Record record{};
    const PropertyRow* row = &Rows().rows.back();
    PropertyValue out{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(PropertyRow::Read(&record, row, &out));
        benchmark::ClobberMemory();
    }
    SetPerCall(state);
}

void BenchRowSet(benchmark::State& state) {
    Record record{};
    const PropertyRow* row = &Rows().rows.back();
    PropertyValue value{};
    value.kind = OXEL_VALUE_FLOATS;
    value.count = 1;
    for (auto _ : state) {
        value.floats[0] += 1.0f;
        benchmark::DoNotOptimize(PropertyRow::Write(&record, row, &value));
        benchmark::ClobberMemory();
    }
    SetPerCall(state);
}

void BenchPlainGet(benchmark::State& state) {
    Record record{};
    Record* volatile target = &record;
    for (auto _ : state) {
        float speed = target->speed;
        benchmark::DoNotOptimize(speed);
    }
    SetPerCall(state);
}

void BenchPlainSet(benchmark::State& state) {
    Record record{};
    Record* volatile target = &record;
    float speed = 0.0f;
    for (auto _ : state) {
        speed += 1.0f;
        target->speed = speed;
        benchmark::ClobberMemory();
    }
    SetPerCall(state);
}

}  // namespace

BENCHMARK(BenchTableGet)->ArgName("last_row")->Arg(0)->Arg(1);
BENCHMARK(BenchTableSet)->ArgName("last_row")->Arg(0)->Arg(1);
BENCHMARK(BenchRowGet);
BENCHMARK(BenchRowSet);
BENCHMARK(BenchPlainGet);
BENCHMARK(BenchPlainSet);

BENCHMARK_MAIN();
