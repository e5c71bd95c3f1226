// The override map with 100 switched-on mods of 1,000 files each, discovered from real
// archives written once before timing: the build of its 100,000 entries (which must fit in
// one frame, 16.7 ms), and lookups of names as the game spells them, hits and misses. For
// scale, a miss in a std::map holding the same keys, normalisation included: a miss of ours
// must cost no more than that one ordered-map lookup.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/log/Log.h"
#include "modhost/ModDiscovery.h"
#include "modhost/Overrides.h"
#include "platform/posix/PosixControl.h"

#include "BenchArchive.h"
#include "BenchRandom.h"

namespace {

constexpr uint32_t kMods = 100;
constexpr uint32_t kFilesPerMod = 1000;
constexpr uint32_t kNames = 4096;

const char* const kFolders[] = {"textures", "models", "sounds", "levels", "scripts"};

// The file a mod ships as its n-th: files/<folder>/<mod>/<name>.
std::string FileName(uint32_t mod, uint32_t n) {
    char name[96];
    std::snprintf(name, sizeof name, "%s/mod%03u/item_%04u.dat", kFolders[n % 5], mod, n);
    return name;
}

// The same name as the game might ask for it: backslashes and capitals.
std::string RequestName(const std::string& name) {
    std::string request = name;
    for (size_t i = 0; i < request.size(); ++i) {
        if (request[i] == '/') request[i] = '\\';
        if (i == 0 && request[i] >= 'a' && request[i] <= 'z') request[i] -= 'a' - 'A';
    }
    return request;
}

bool AllOn(const std::string&) { return true; }

// The mods folder, written and discovered once; the manifests stay for every benchmark.
class Installed {
public:
    Installed() {
        folder_ = BenchArchive::TemporaryFolder("vestrel-overrides-bench");
        for (uint32_t mod = 0; mod < kMods; ++mod) {
            char id[32];
            std::snprintf(id, sizeof id, "mod%03u", mod);
            std::vector<BenchArchive::Member> members;
            members.push_back({"mod.json", std::string("{\"id\": \"") + id +
                                               "\", \"name\": \"Bench\", \"version\": \"1.0\", "
                                               "\"api_version\": 1}"});
            for (uint32_t n = 0; n < kFilesPerMod; ++n) {
                members.push_back({"files/" + FileName(mod, n), "x"});
            }
            BenchArchive::WriteArchive(folder_ + "/" + id + ".oxel", members);
        }
        Log::Open(BenchArchive::WindowsForm(folder_ + ".log"));
        if (!ModDiscovery::Discover(BenchArchive::WindowsForm(folder_)) ||
            ModDiscovery::Manifests().size() != kMods) {
            std::abort();
        }
    }
    ~Installed() {
        ModDiscovery::Clear();
        Log::Close();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        std::remove((folder_ + ".log").c_str());
    }

private:
    std::string folder_;
};

const Installed& Mods() {
    static const Installed installed;
    return installed;
}

// Names spread over every mod, as requests: those the map holds, or not.
std::vector<std::string> Requests(bool hits) {
    Random random{hits ? 3u : 5u};
    std::vector<std::string> names;
    for (uint32_t i = 0; i < kNames; ++i) {
        const uint32_t mod = random.Below(kMods);
        const uint32_t n = random.Below(kFilesPerMod);
        names.push_back(RequestName(hits ? FileName(mod, n) : FileName(mod, n) + ".old"));
    }
    return names;
}

void BM_Build100000Entries(benchmark::State& state) {
    Mods();
    for (auto _ : state) {
        Overrides::Build(ModDiscovery::Manifests(), &AllOn);
        if (Overrides::Count() != kMods * kFilesPerMod) {
            state.SkipWithError("the map lost entries");
            break;
        }
        state.PauseTiming();
        PosixControl::Reset();  // the copies of the log lines the test platform keeps
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMods * kFilesPerMod);
}

void Lookups(benchmark::State& state, bool hits) {
    Mods();
    Overrides::Build(ModDiscovery::Manifests(), &AllOn);
    const std::shared_ptr<const OverrideTable> table = Overrides::Current();
    const std::vector<std::string> names = Requests(hits);
    size_t i = 0;
    size_t found = 0;
    for (auto _ : state) {
        found += table->Find(ZipArchive::KeyOf(names[i])) != nullptr;
        i = (i + 1) % kNames;
    }
    const size_t expected = hits ? static_cast<size_t>(state.iterations()) : 0;
    if (found != expected) state.SkipWithError("wrong answers");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_LookupHit(benchmark::State& state) { Lookups(state, true); }
void BM_LookupMiss(benchmark::State& state) { Lookups(state, false); }

void BM_StdMapMissForScale(benchmark::State& state) {
    std::map<std::string, uint32_t> map;
    for (uint32_t mod = 0; mod < kMods; ++mod) {
        for (uint32_t n = 0; n < kFilesPerMod; ++n) map.emplace(FileName(mod, n), mod);
    }
    const std::vector<std::string> names = Requests(false);
    size_t i = 0;
    size_t found = 0;
    for (auto _ : state) {
        found += map.find(ZipArchive::KeyOf(names[i])) != map.end();
        i = (i + 1) % kNames;
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

}  // namespace

BENCHMARK(BM_Build100000Entries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupHit);
BENCHMARK(BM_LookupMiss);
BENCHMARK(BM_StdMapMissForScale);

BENCHMARK_MAIN();
