// One frame's dispatch after the game's tick, as the Game_FrameTick detour runs it (frame
// callbacks, one FrameInfo over a copy of the update list, post-update routines), with 1, 16
// and 128 entries in each list, against calling the same routines from a plain loop. Prints
// the time per call of each and the ratio; the goal is under 2x the plain loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "FrameBenchCallees.h"
#include "core/frame/FrameDispatch.h"
#include "core/frame/FrameLists.h"

namespace {

const int kSizes[] = {1, 16, 128};

// Each list holds count entries; three calls per entry and frame.
void FillLists(int count) {
    static char handles[128];
    FrameCallbackList::Clear();
    UpdateList::Clear();
    PostUpdateCallbackList::Clear();
    for (int i = 0; i < count; ++i) {
        FrameCallbackList::Append(&FrameBenchCallees::Nothing);
        UpdateList::Append(reinterpret_cast<ModHandle*>(&handles[i]), &FrameBenchCallees::NoUpdate);
        PostUpdateCallbackList::Append(&FrameBenchCallees::Nothing);
    }
}

void SetCallCounter(benchmark::State& state, int count) {
    state.counters["per_call"] = benchmark::Counter(
        3.0 * count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BenchDispatch(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    FillLists(count);
    FrameDispatch::ResetClock();
    for (auto _ : state) FrameDispatch::Run(&FrameBenchCallees::FrameTime);
    SetCallCounter(state, count);
}

void BenchPlainLoop(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<void (*)()> callbacks(count, &FrameBenchCallees::Nothing);
    std::vector<OxelUpdateFunction> updates(count, &FrameBenchCallees::NoUpdate);
    std::vector<void (*)()> postUpdates(count, &FrameBenchCallees::Nothing);
    FrameInfo frame{FrameDispatch::kFrameInfoSize, 0.0f, 0.0, 0};
    for (auto _ : state) {
        for (auto callback : callbacks) callback();
        frame.frameTime = FrameBenchCallees::FrameTime();
        for (auto update : updates) update(&frame);
        for (auto callback : postUpdates) callback();
        benchmark::DoNotOptimize(frame);
    }
    SetCallCounter(state, count);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Seconds per call, by benchmark name ("dispatch/16"): the median when the run was
    // repeated (--benchmark_repetitions), else the one run.
    std::map<std::string, double> perCall;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const auto counter = run.counters.find("per_call");
            if (counter == run.counters.end()) continue;
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            perCall[name] = counter->second;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    for (const int size : kSizes) {
        benchmark::RegisterBenchmark("dispatch", BenchDispatch)->Arg(size);
        benchmark::RegisterBenchmark("plain loop", BenchPlainLoop)->Arg(size);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    for (const int size : kSizes) {
        const std::string suffix = "/" + std::to_string(size);
        const double dispatch = reporter.perCall["dispatch" + suffix];
        const double plain = reporter.perCall["plain loop" + suffix];
        if (dispatch > 0 && plain > 0) {
            std::printf("%3d entries per list: dispatch %.2f ns per call, plain loop %.2f ns per "
                        "call, ratio %.2fx\n",
                        size, dispatch * 1e9, plain * 1e9, dispatch / plain);
        }
    }
    benchmark::Shutdown();
    return 0;
}
