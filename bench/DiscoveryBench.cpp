// Discovery over a mods folder of 1,000 generated .oxel archives (deflated mod.json, a
// library and an icon each, random load_after edges), written once before timing; and the
// load_after ordering alone on in-memory lists of 1,000 to 10,000 mods, whose cost must grow
// in step with mods plus edges (reported through the library's complexity fit).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/log/Log.h"
#include "modhost/ModDiscovery.h"
#include "platform/posix/PosixControl.h"

#include "BenchArchive.h"
#include "BenchRandom.h"

namespace {

constexpr uint32_t kArchives = 1000;
// Each mod loads after up to this many mods (on average half of it) among those before it
// in a hidden topological order, so the graph has no cycle and every mod is kept.
constexpr uint32_t kMaxEdges = 6;

std::string Id(uint32_t n) {
    char id[32];
    std::snprintf(id, sizeof id, "mod-%08x.%u", static_cast<uint32_t>(n * 2654435761u), n);
    return id;
}

// The mods in a hidden order 0..count-1, each with edges to earlier ones; the ids do not
// follow that order, so the ordering has real work to do.
std::vector<std::vector<uint32_t>> Edges(uint32_t count, uint64_t seed) {
    Random random{seed};
    std::vector<std::vector<uint32_t>> edges(count);
    for (uint32_t i = 1; i < count; ++i) {
        for (uint32_t k = random.Below(kMaxEdges + 1); k > 0; --k) {
            edges[i].push_back(random.Below(i));
        }
    }
    return edges;
}

std::string Manifest(uint32_t n, const std::vector<uint32_t>& after) {
    std::string text = "{\n  \"id\": \"" + Id(n) + "\",\n  \"name\": \"Generated mod " +
                       std::to_string(n) + "\",\n  \"version\": \"1." + std::to_string(n % 17) +
                       ".0\",\n  \"api_version\": 1,\n  \"author\": \"Bench\",\n"
                       "  \"description\": \"One of the generated mods of the discovery "
                       "benchmark.\",\n  \"entry\": \"bin/mod.dll\",\n  \"icon\": \"icon.bmp\",\n"
                       "  \"capabilities\": [\"render\", \"world\"],\n  \"load_after\": [";
    for (size_t i = 0; i < after.size(); ++i) {
        text += (i ? ", \"" : "\"") + Id(after[i]) + "\"";
    }
    return text + "]\n}\n";
}

// The generated mods folder, written on first use and removed at exit.
class ModsFolder {
public:
    ModsFolder() {
        folder_ = BenchArchive::TemporaryFolder("vestrel-discovery-bench");
        const auto edges = Edges(kArchives, 7);
        const std::string library(24 * 1024, 'L');
        const std::string icon = "BM" + std::string(2048, '\x7F');
        for (uint32_t n = 0; n < kArchives; ++n) {
            BenchArchive::WriteArchive(folder_ + "/" + Id(n) + ".oxel",
                                       {{"mod.json", Manifest(n, edges[n])},
                                        {"bin/mod.dll", library},
                                        {"icon.bmp", icon}});
        }
    }
    ~ModsFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::string& Path() const { return folder_; }

private:
    std::string folder_;
};

void BM_Discover1000Archives(benchmark::State& state) {
    static const ModsFolder folder;
    // The lines go to a log file as in the game; the debugger-output copy that the test
    // platform keeps is dropped between runs, outside the timing.
    Log::Open(BenchArchive::WindowsForm(folder.Path() + ".log"));
    const std::u16string path = BenchArchive::WindowsForm(folder.Path());
    for (auto _ : state) {
        if (!ModDiscovery::Discover(path) || ModDiscovery::Manifests().size() != kArchives) {
            state.SkipWithError("discovery did not keep every archive");
            break;
        }
        state.PauseTiming();
        ModDiscovery::Clear();
        PosixControl::Reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kArchives);
    Log::Close();
    std::remove((folder.Path() + ".log").c_str());
}

// The list as discovery hands it over: manifests appended in file-name order (a shuffle of
// the hidden order), each with its strings allocated as it was read.
std::vector<ModManifest> ReadList(const std::vector<uint32_t>& fileOrder,
                                  const std::vector<std::vector<uint32_t>>& edges) {
    std::vector<ModManifest> list;
    list.reserve(fileOrder.size());
    for (const uint32_t n : fileOrder) {
        ModManifest manifest;
        manifest.id = Id(n);
        for (const uint32_t after : edges[n]) manifest.loadAfter.push_back(Id(after));
        list.push_back(std::move(manifest));
    }
    return list;
}

// The pure ordering pass on a fresh list each time (made outside the timing); its
// complexity argument is mods plus edges.
void BM_OrderByLoadAfter(benchmark::State& state) {
    const uint32_t count = static_cast<uint32_t>(state.range(0));
    const auto edges = Edges(count, 11);
    Random random{13};
    std::vector<uint32_t> fileOrder(count);
    for (uint32_t i = 0; i < count; ++i) fileOrder[i] = i;
    for (uint32_t i = count; i > 1; --i) std::swap(fileOrder[i - 1], fileOrder[random.Below(i)]);
    size_t edgeCount = 0;
    for (const auto& after : edges) edgeCount += after.size();

    for (auto _ : state) {
        state.PauseTiming();
        std::vector<ModManifest> list = ReadList(fileOrder, edges);
        state.ResumeTiming();
        if (ModDiscovery::OrderByLoadAfter(list) != 0) {
            state.SkipWithError("the generated graph lost mods");
            break;
        }
        benchmark::DoNotOptimize(list.data());
        state.PauseTiming();
        list.clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(static_cast<int64_t>(count + edgeCount));
    state.counters["mods"] = count;
    state.counters["edges"] = static_cast<double>(edgeCount);
    // Seconds per mod or edge: flat when the cost grows linearly.
    state.counters["per_mod_or_edge"] = benchmark::Counter(
        static_cast<double>(count + edgeCount),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_Discover1000Archives)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OrderByLoadAfter)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
