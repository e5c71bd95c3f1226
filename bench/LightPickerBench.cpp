// The light picker over a room of 4,096 lights (16 kept), as the scene sort's detour runs it
// every frame, against a plain loop that scores the same records and keeps only the nearest.
// Prints the time per light of each and the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "BenchRandom.h"
#include "world/world/LightPicker.h"

namespace {

constexpr int32_t kLights = 4096;

// Lights spread over the room plane (x -2..2, y -1.45..1.45) with radii up to 0.5.
std::vector<RoomLight> Room() {
    Random random{0x11A5};
    std::vector<RoomLight> lights(kLights);
    for (RoomLight& light : lights) {
        light = RoomLight{};
        light.position[0] = static_cast<float>(random.Below(4000)) / 1000.0f - 2.0f;
        light.position[1] = static_cast<float>(random.Below(2900)) / 1000.0f - 1.45f;
        light.radius = static_cast<float>(random.Below(500)) / 1000.0f;
    }
    return lights;
}

void PerLight(benchmark::State& state) {
    state.counters["per_light"] = benchmark::Counter(
        kLights, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BenchPicker(benchmark::State& state) {
    const std::vector<RoomLight> lights = Room();
    LightPicker::Kept kept[LightPicker::kKept];
    float x = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LightPicker::Pick(lights.data(), kLights, x, 0.25f, kept));
        benchmark::DoNotOptimize(kept);
        x = x > 1.5f ? -1.5f : x + 0.01f;  // the player walks, so the kept set changes
    }
    PerLight(state);
}

void BenchPlainLoop(benchmark::State& state) {
    const std::vector<RoomLight> lights = Room();
    float x = 0.0f;
    for (auto _ : state) {
        float nearest = 1e30f;
        int32_t index = -1;
        for (int32_t j = 0; j < kLights; ++j) {
            const float score = LightPicker::Score(lights[j], x, 0.25f);
            if (score < nearest) {
                nearest = score;
                index = j;
            }
        }
        benchmark::DoNotOptimize(index);
        x = x > 1.5f ? -1.5f : x + 0.01f;
    }
    PerLight(state);
}

struct RatioReporter : benchmark::ConsoleReporter {
    double picker = 0.0;
    double plain = 0.0;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto counter = run.counters.find("per_light");
            if (counter == run.counters.end()) continue;
            (run.run_name.function_name == "picker" ? picker : plain) = counter->second;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("picker", BenchPicker);
    benchmark::RegisterBenchmark("plain loop", BenchPlainLoop);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.picker > 0 && reporter.plain > 0) {
        std::printf("%d lights, 16 kept: picker %.2f ns per light, plain loop %.2f ns per light, "
                    "ratio %.2fx\n",
                    kLights, reporter.picker * 1e9, reporter.plain * 1e9,
                    reporter.picker / reporter.plain);
    }
    benchmark::Shutdown();
    return 0;
}
