// The menu elements' key table as GetProperty and SetProperty run it on an element the
// registry accepted: the key split by ParseIndexedName, the row found among 125 by key and
// kind, the mod's value and text tested committed, then the field read or written. Keys: the
// table's second row ("id", found at once), a castle button's last key (row 87, a search
// through most of the table), and an indexed list item (an array record), once as a constant
// of the mod and once formatted on the mod's stack beside the value, the way a mod walks the
// items. Each distinct page of the key, the value and a written text is asked about once per
// call. Beside them the split alone and a plain access of the same field.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "screens/objects_menu/MenuPropertyTable.h"
#include "screens/shared/menus/MenuElement.h"

namespace {

struct Case {
    const char* key;
    uint32_t kind;
    bool onStack;  // the key (and a written text) copied into the caller's frame
};

// range(0) picks the key.
constexpr Case kCases[] = {
    {"id", MenuElement::kItem, false},
    {"anim_castle.scale_nof_active", MenuElement::kCastleButton, false},
    {"items[2]", MenuElement::kList, false},
    {"items[2]", MenuElement::kList, true},
};

// The key where the case keeps it: its constant, or a copy in the caller's buffer.
const char* KeyOf(const Case& c, char (&buffer)[32]) {
    if (!c.onStack) return c.key;
    std::snprintf(buffer, sizeof buffer, "%s", c.key);
    return buffer;
}

// A list's items: the game keeps the pointer to them in a 32-bit word, so they lie below
// 4 GB here too.
struct Element {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(9000, 0);
    uint8_t* records = static_cast<uint8_t*>(mmap(nullptr, 4096, PROT_READ | PROT_WRITE,
                                                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0));
    Element() {
        const auto word = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(records));
        std::memcpy(bytes.data() + 1880, &word, sizeof word);
        const int32_t count = 3;
        std::memcpy(bytes.data() + 1884, &count, sizeof count);
    }
    ~Element() { munmap(records, 4096); }
};

void SetPerCall(benchmark::State& state) {
    state.counters["ns_per_call"] = benchmark::Counter(
        1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BenchParseIndexedName(benchmark::State& state) {
    const char* key = kCases[state.range(0)].key;
    MenuProperties::IndexedName name;
    if (!MenuProperties::ParseIndexedName(key, name)) {
        state.SkipWithError("the key was refused");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(MenuProperties::ParseIndexedName(key, name));
        benchmark::ClobberMemory();
    }
    SetPerCall(state);
}

void BenchGet(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    Element element;
    PropertyValue out{};
    char buffer[32];
    const char* key = KeyOf(c, buffer);
    if (MenuProperties::Get(element.bytes.data(), c.kind, key, &out) != 1) {
        state.SkipWithError("the table refused the key");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(MenuProperties::Get(element.bytes.data(), c.kind, key, &out));
        benchmark::ClobberMemory();
    }
    SetPerCall(state);
}

// A float pair for the castle's key, a text for the others.
void BenchSet(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    Element element;
    PropertyValue value{};
    char buffer[32];
    const char* key = KeyOf(c, buffer);
    char text[16] = "ID_PLAY";
    if (c.kind == MenuElement::kCastleButton) {
        value.kind = 3;
        value.count = 2;
    } else {
        value.kind = 4;
        value.text = c.onStack ? text : "ID_PLAY";
    }
    if (MenuProperties::Set(element.bytes.data(), c.kind, key, &value) != 1) {
        state.SkipWithError("the table refused the value");
        return;
    }
    for (auto _ : state) {
        value.floats[0] += 1.0f;
        benchmark::DoNotOptimize(MenuProperties::Set(element.bytes.data(), c.kind, key, &value));
        benchmark::ClobberMemory();
    }
    SetPerCall(state);
}

// The castle's scale pair read and written where it lies, as the game's own code would.
void BenchPlainGet(benchmark::State& state) {
    Element element;
    uint8_t* volatile target = element.bytes.data();
    for (auto _ : state) {
        float pair[2];
        std::memcpy(pair, target + 2892, sizeof pair);
        benchmark::DoNotOptimize(pair);
    }
    SetPerCall(state);
}

void BenchPlainSet(benchmark::State& state) {
    Element element;
    uint8_t* volatile target = element.bytes.data();
    float pair[2] = {0, 0};
    for (auto _ : state) {
        pair[0] += 1.0f;
        std::memcpy(target + 2892, pair, sizeof pair);
        benchmark::ClobberMemory();
    }
    SetPerCall(state);
}

}  // namespace

BENCHMARK(BenchParseIndexedName)->ArgName("key")->DenseRange(0, 2);
BENCHMARK(BenchGet)->ArgName("key")->DenseRange(0, 3);
BENCHMARK(BenchSet)->ArgName("key")->DenseRange(0, 3);
BENCHMARK(BenchPlainGet);
BENCHMARK(BenchPlainSet);

BENCHMARK_MAIN();
