// The input's per-frame work with 32 mods holding keys: the game's poll of 256 keys through
// the loader's replaced poll, the loader's fill of the key states (keyboard mode), and the
// ageing pass that takes the previous states and ages the presses; beside a plain loop over
// the same table that only asks the game's poll and writes the states. One iteration is one
// frame, so the time column is the ns per frame.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "InputBenchPoll.h"
#include "screens/input/KeyPresses.h"

namespace {

constexpr int kMods = 32;

char g_mods[kMods];
// The game's input object: key states 0 to 255 and the mouse states at 256 to 263.
std::array<uint8_t, 264> g_keyStates;
std::array<uint8_t, 264> g_mouseStates;

// 32 mods, each holding a key and pressing another; the presses renewed every frame as a mod
// pressing each frame would.
void HoldKeys(KeyPresses& presses) {
    for (int mod = 0; mod < kMods; ++mod) {
        auto* owner = reinterpret_cast<ModHandle*>(&g_mods[mod]);
        presses.Hold(owner, 40 + mod, true, mod % 4 == 0);
        presses.Press(owner, 120 + mod);
    }
}

void BenchGamePollsThroughTheLoader(benchmark::State& state) {
    KeyPresses presses;
    HoldKeys(presses);
    for (auto _ : state) {
        for (int key = 0; key < 256; ++key) {
            g_keyStates[key] =
                (presses.AnswerPoll(key, false, true, BenchGamePoll) & 0x8000u) != 0 ? 1 : 0;
        }
        presses.RememberStates(g_keyStates.data(), g_mouseStates.data());
        presses.Age(false);
        for (int mod = 0; mod < kMods; ++mod) {
            presses.Press(reinterpret_cast<ModHandle*>(&g_mods[mod]), 120 + mod);
        }
        benchmark::DoNotOptimize(g_keyStates.data());
    }
}

void BenchLoaderWritesTheStates(benchmark::State& state) {
    KeyPresses presses;
    HoldKeys(presses);
    for (auto _ : state) {
        presses.FillStates(g_keyStates.data(), true, BenchGamePoll);
        presses.RememberStates(g_keyStates.data(), g_mouseStates.data());
        presses.Age(true);
        benchmark::DoNotOptimize(g_keyStates.data());
    }
}

// The game's own read of the same 256 keys, nobody in between.
void BenchPlainLoop(benchmark::State& state) {
    for (auto _ : state) {
        for (int key = 0; key < 256; ++key) {
            g_keyStates[key] = (BenchGamePoll(key) & 0x8000u) != 0 ? 1 : 0;
        }
        benchmark::DoNotOptimize(g_keyStates.data());
    }
}

BENCHMARK(BenchGamePollsThroughTheLoader);
BENCHMARK(BenchLoaderWritesTheStates);
BENCHMARK(BenchPlainLoop);

}  // namespace

BENCHMARK_MAIN();
