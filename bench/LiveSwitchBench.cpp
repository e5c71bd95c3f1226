// One live switch with 100 installed mods of 1,000 files each, discovered from real archives
// written once before timing: the time from the queued switch to the rebuilt override map,
// which the frame tick's reload worker runs before the mods' updates, against the 16.7 ms of
// a frame at 60 Hz. The switched mod is files-only, so the worker's own cost is what is
// measured (a mod with a library adds its library's load or unload, which is the mod's); the
// game's loading screen is not there, as it is not in a native build.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchArchive.h"
#include "core/log/Log.h"
#include "core/text/Paths.h"
#include "modhost/LiveSwitching.h"
#include "modhost/ModDiscovery.h"
#include "modhost/ModSwitches.h"
#include "modhost/Overrides.h"
#include "platform/posix/PosixControl.h"

namespace {

constexpr uint32_t kMods = 100;
constexpr uint32_t kFilesPerMod = 1000;
constexpr int32_t kSwitched = kMods / 2;

// Stands for the loader's module: only its file name is asked for.
void* const kLoaderModule = reinterpret_cast<void*>(0x7F000000);

// <folder>/Vestrel.so beside <folder>/mods, written and discovered once.
class Installed {
public:
    Installed() {
        folder_ = BenchArchive::TemporaryFolder("vestrel-switch-bench");
        const std::string mods = folder_ + "/mods";
        std::filesystem::create_directory(mods);
        for (uint32_t mod = 0; mod < kMods; ++mod) {
            char id[32];
            std::snprintf(id, sizeof id, "mod%03u", mod);
            std::vector<BenchArchive::Member> members;
            members.push_back({"mod.json", std::string("{\"id\": \"") + id +
                                               "\", \"name\": \"Bench\", \"version\": \"1.0\", "
                                               "\"api_version\": 1}"});
            for (uint32_t n = 0; n < kFilesPerMod; ++n) {
                char name[96];
                std::snprintf(name, sizeof name, "files/data/%s/item_%04u.dat", id, n);
                members.push_back({name, "x"});
            }
            BenchArchive::WriteArchive(mods + "/" + id + ".oxel", members);
        }
        PosixControl::OverrideModuleFileName(kLoaderModule,
                                             BenchArchive::WindowsForm(folder_ + "/Vestrel.so"));
        Paths::SetLoaderModule(kLoaderModule);
        if (!Paths::Init()) std::abort();
        Log::Open(Paths::LogFile());
        if (!ModDiscovery::Discover(Paths::ModsFolder()) ||
            ModDiscovery::Manifests().size() != kMods) {
            std::abort();
        }
        Overrides::Build();
    }
    ~Installed() {
        Overrides::Clear();
        ModDiscovery::Clear();
        Log::Close();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::string folder_;
};

void BM_QueuedSwitchToRebuiltMap(benchmark::State& state) {
    static const Installed installed;
    const std::string& id = ModDiscovery::Manifests()[kSwitched].id;
    for (auto _ : state) {
        // The switch as the mod screen makes it: written to enabled.cfg and queued.
        state.PauseTiming();
        const bool on = !ModSwitches::IsOn(id);
        std::string error;
        if (!LiveSwitching::SwitchMod(kSwitched, on, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        PosixControl::Reset();  // the copies of the log lines the test platform keeps
        state.ResumeTiming();

        LiveSwitching::ReloadQueuedMods();
        if (Overrides::Count() != (on ? kMods : kMods - 1) * kFilesPerMod) {
            state.SkipWithError("the map does not follow the switch");
            break;
        }
    }
    state.counters["frame_ms"] = 1000.0 / 60.0;
}

}  // namespace

BENCHMARK(BM_QueuedSwitchToRebuiltMap)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
