// Render's per-frame dispatch and its sprite batches.
// Dispatch: 32 mods, each registered on every list, and one frame as the detours run it: the
// frame-begin callbacks, one menu's decorations, one menu element's draw (before and after)
// and the frame-end callbacks; against calling the same callbacks from a plain loop. Printed:
// ns per frame and per callback call for both, and their ratio.
// Sprites: 10,000 sprites queued in one frame, turned into vertices and cut into the chunks
// DrawPrimitiveUP takes; printed: ns per sprite.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "RenderBenchCallees.h"
#include "graphics/render/RenderLists.h"
#include "graphics/shared/SpriteBatch.h"

namespace {

constexpr int kMods = 32;
// Callback calls in one frame: begin, end, decorations, an element's two phases.
constexpr int kCallsPerFrame = kMods * 5;
constexpr int kSprites = 10000;

// Only the addresses of these bytes are used here: they give the 32 registrations distinct mod
// handles.
char g_handles[kMods];
char g_element[64];

// Clears before adding, because the library may run a benchmark function several times while it
// settles on an iteration count, and registrations left from an earlier run would add to the calls
// in a frame.
void FillLists() {
    RenderLists::Clear();
    RenderLists::Lists& lists = RenderLists::Get();
    for (int i = 0; i < kMods; ++i) {
        auto* mod = reinterpret_cast<ModHandle*>(&g_handles[i]);
        lists.frameEnd.Add(lists.ids, mod, {&RenderBenchCallees::Frame, nullptr});
        lists.frameBegin.Add(lists.ids, mod, {&RenderBenchCallees::Frame, nullptr});
        lists.decorations.Add(lists.ids, mod, {&RenderBenchCallees::Decorations, nullptr});
        // One registration carries both phase flags, so an element pass accounts for 64 of the
        // frame's 160 calls: 32 before and 32 after.
        lists.elementDraw.Add(lists.ids, mod,
                              {"", OXEL_ELEMENT_BEFORE | OXEL_ELEMENT_AFTER,
                               &RenderBenchCallees::Element, nullptr});
        lists.device.Add(lists.ids, mod, {nullptr, nullptr});
    }
}

void BenchDispatch(benchmark::State& state) {
    FillLists();
    for (auto _ : state) {
        RenderLists::RunFrameBegin(1.0f / 60);
        benchmark::DoNotOptimize(RenderLists::RunDecorations("main"));
        RenderLists::ElementPass pass(g_element, "play");
        if (!pass.Before()) benchmark::ClobberMemory();
        pass.After();
        RenderLists::RunFrameEnd(1.0f / 60);
    }
    // An inverted rate comes out as seconds per call: a frame of 1.6 microseconds over 160 calls
    // is stored as 1e-8, which main multiplies by 1e9 to print 10 ns.
    state.counters["per_call"] = benchmark::Counter(
        kCallsPerFrame, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    RenderLists::Clear();
}

// Makes the same 160 calls as the dispatch, in the same order of phases: 32 at frame begin, 32
// decorations, 64 for the element and 32 at frame end. The two per-call figures are comparable
// only while both sides keep that count.
void BenchPlainLoop(benchmark::State& state) {
    std::vector<OxelFrameCallback> frames(kMods, &RenderBenchCallees::Frame);
    std::vector<OxelDecorationsCallback> decorations(kMods, &RenderBenchCallees::Decorations);
    std::vector<OxelElementDrawCallback> elements(kMods, &RenderBenchCallees::Element);
    FrameInfo frame{24, 1.0f / 60, 0.0, 0};
    for (auto _ : state) {
        for (auto fn : frames) fn(&frame, nullptr);
        int hide = 0;
        for (auto fn : decorations) hide |= fn("main", nullptr);
        benchmark::DoNotOptimize(hide);
        for (auto fn : elements) fn(g_element, 1, nullptr);
        for (auto fn : elements) fn(g_element, 2, nullptr);
        ++frame.frameNumber;
        for (auto fn : frames) fn(&frame, nullptr);
    }
    state.counters["per_call"] = benchmark::Counter(
        kCallsPerFrame, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The remainders spread the sprites while keeping the first value below 620 and the second below
// 460: sprite 100 gets 700 - 620 = 80 and 300. No random numbers are involved, so each run builds
// the same items.
std::vector<SpriteItem> Sprites() {
    std::vector<SpriteItem> items(kSprites);
    for (int i = 0; i < kSprites; ++i) {
        const float f = static_cast<float>(i);
        items[i] = SpriteItem{std::fmod(f * 7.0f, 620.0f), std::fmod(f * 3.0f, 460.0f), 16, 16,
                              f * 0.01f, 0, 0, 1, 1, 0xFFFFFFFFu};
    }
    return items;
}

// The vertices, then each chunk handed on as DrawPrimitiveUP would get it.
void BenchSprites(benchmark::State& state) {
    const std::vector<SpriteItem> items = Sprites();
    // Declared outside the timed loop so that storage grown in one pass can serve the next.
    std::vector<SpriteBatch::Vertex> vertices;
    const VirtualScreen screen = VirtualScreen::For(1024, 768);
    for (auto _ : state) {
        SpriteBatch::Build(items.data(), items.size(), screen, vertices);
        uint32_t triangles = 0;
        SpriteBatch::ForEachChunk(vertices, [&](const SpriteBatch::Vertex* first, uint32_t n) {
            benchmark::DoNotOptimize(first);
            triangles += n;
        });
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["per_sprite"] = benchmark::Counter(
        kSprites, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Prints the usual console table through the base class and keeps the counters by benchmark name,
// so that main can compare benchmarks after they have all finished.
class Reporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perCall;
    std::map<std::string, double> perFrame;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // With repetitions the library also reports aggregates such as mean and deviation; of
            // those only the median may replace a stored value, since each assignment below
            // overwrites the last one under the same name.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            // This is the name given to RegisterBenchmark, so the strings main looks up must match
            // the registered ones exactly.
            const std::string name = run.run_name.function_name;
            for (const char* counter : {"per_call", "per_sprite"}) {
                const auto found = run.counters.find(counter);
                if (found != run.counters.end()) perCall[name] = found->second;
            }
            perFrame[name] = run.GetAdjustedRealTime();
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("render dispatch", BenchDispatch);
    benchmark::RegisterBenchmark("plain loop", BenchPlainLoop);
    benchmark::RegisterBenchmark("sprites 10000", BenchSprites);
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // operator[] yields 0 for a benchmark that was filtered out on the command line or ended in an
    // error; the tests for > 0 then skip the summary and keep the ratio from dividing by zero.
    const double dispatch = reporter.perCall["render dispatch"];
    const double plain = reporter.perCall["plain loop"];
    if (dispatch > 0 && plain > 0) {
        std::printf("32 mods on every list: dispatch %.0f ns a frame (%.2f ns a call), plain loop "
                    "%.0f ns a frame (%.2f ns a call), ratio %.2fx\n",
                    dispatch * 1e9 * kCallsPerFrame, dispatch * 1e9,
                    plain * 1e9 * kCallsPerFrame, plain * 1e9, dispatch / plain);
    }
    const double sprite = reporter.perCall["sprites 10000"];
    if (sprite > 0) {
        std::printf("10000 sprites in one frame: %.2f ns a sprite for vertices and chunks\n",
                    sprite * 1e9);
    }
    benchmark::Shutdown();
    return 0;
}
