// The console's dispatch: 1,000 mod commands in the command map and a command line as the
// game hands it to the loader's one handler (argc, argv, the words already split), dispatched
// to its command with argv and argv[0] checked first, as the game's handler does; against
// the map lookup alone and against a plain loop comparing each name of the same table in
// turn. The lines name commands all over the table, in an order the branch predictor cannot
// learn. One iteration is one line, so the time column is the ns per line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "BenchRandom.h"
#include "screens/console/ConsoleCommands.h"

namespace {

constexpr int kCommands = 1000;
constexpr int kLines = 4096;
constexpr size_t kMaxName = 4095;

char g_mods[16];
volatile int g_ran;

void OXEL_CALL Command(int argc, char** argv, void* user) {
    g_ran = g_ran + argc + argv[0][0] + *static_cast<char*>(user);
}

std::string NameOf(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "mod%02d_command_%04d", index % 16, index);
    return name;
}

// Each line's words, in storage the argv pointers keep pointing into.
struct Line {
    std::vector<std::string> words;
    std::vector<char*> argv;
};

std::vector<Line>& Lines() {
    static std::vector<Line> lines = [] {
        Random random{0xC0115013};
        std::vector<Line> made(kLines);
        for (Line& line : made) {
            line.words = {NameOf(static_cast<int>(random.Below(kCommands))), "on", "42"};
            for (std::string& word : line.words) line.argv.push_back(word.data());
            line.argv.push_back(nullptr);
        }
        return made;
    }();
    return lines;
}

void FillMap() {
    ConsoleCommands::Clear();
    for (int i = 0; i < kCommands; ++i) {
        ConsoleCommands::Commands()[NameOf(i)] = {
            reinterpret_cast<ModHandle*>(&g_mods[i % 16]), &Command, &g_mods[i % 16]};
    }
}

void BenchDispatch(benchmark::State& state) {
    FillMap();
    std::vector<Line>& lines = Lines();
    size_t at = 0;
    for (auto _ : state) {
        Line& line = lines[at++ % kLines];
        benchmark::DoNotOptimize(ConsoleCommands::Dispatch(3, line.argv.data(), kMaxName));
    }
}

void BenchMapLookupOnly(benchmark::State& state) {
    FillMap();
    std::vector<Line>& lines = Lines();
    size_t at = 0;
    for (auto _ : state) {
        Line& line = lines[at++ % kLines];
        benchmark::DoNotOptimize(ConsoleCommands::Run(3, line.argv.data()));
    }
}

// The same 1,000 entries in a plain array, searched name by name.
void BenchPlainLoop(benchmark::State& state) {
    FillMap();
    std::vector<std::pair<std::string, ConsoleCommand>> table(
        ConsoleCommands::Commands().begin(), ConsoleCommands::Commands().end());
    std::vector<Line>& lines = Lines();
    size_t at = 0;
    for (auto _ : state) {
        Line& line = lines[at++ % kLines];
        char** argv = line.argv.data();
        for (const auto& [name, command] : table) {
            if (std::strcmp(name.c_str(), argv[0]) == 0) {
                command.fn(3, argv, command.user);
                break;
            }
        }
    }
}

BENCHMARK(BenchDispatch);
BENCHMARK(BenchMapLookupOnly);
BENCHMARK(BenchPlainLoop);

}  // namespace

BENCHMARK_MAIN();
