// Loading and unloading mods inside the test program while one allocation fails, made to fail
// for real by the program's own operator new: each allocation of a load phase and of an
// unload in turn. Whichever it is, nothing escapes, no library stays mapped and no transient
// copy stays on disk for a mod that is not up, every mod the phase reached is either filed
// as loaded or has its failure counted, and an unload still frees the library.
#include "FailingAllocator.h"
#include "ModHandleFixture.h"
#include "core/mods/ReleaseList.h"
#include "modhost/ModHost.h"

namespace {

class ModGuardTest : public ModHandleLoadTest {
protected:
    // The test build's platform layer allocates where the Windows calls it stands for (file,
    // library and module calls) do not; what the loader does when those calls fail is tested
    // with the platform's own injected failures.
    void SetUp() override {
        ModHandleLoadTest::SetUp();
        FailingAllocator::Exempt("libvestrel_platform");
    }
    void TearDown() override {
        FailingAllocator::Exempt(nullptr);
        FailingAllocator::Disarm();
        ModHost::UnloadAll();
        ModHandleLoadTest::TearDown();
    }

    // Runs run with its nth allocation failing, for n = 1, 2, ... until a run in which none
    // failed (every allocation it makes has then failed once), and check after each. The
    // number of runs in which one failed.
    template <typename Run, typename Check>
    static unsigned WithEachAllocationFailing(Run run, Check check) {
        for (unsigned nth = 1;; ++nth) {
            PosixControl::Reset();
            FailingAllocator::FailAt(nth);
            run();
            FailingAllocator::Disarm();
            if (FailingAllocator::Failures() == 0) return nth - 1;
            SCOPED_TRACE("allocation " + std::to_string(nth) + " failed");
            check();
            if (testing::Test::HasFailure()) {
                for (const std::string& line : PosixControl::DebugOutput()) ADD_FAILURE() << line;
                return nth;
            }
        }
    }

    // A mod that is up is mapped and has its copy; one that is not has neither.
    static void ExpectUpOrGone(const std::string& id) {
        const bool up = ModHost::IsLoaded(id);
        EXPECT_EQ(Mapped(id), up) << id;
        EXPECT_EQ(TestFiles::Exists(CopyPath(id)), up) << id;
    }
};

TEST_F(ModGuardTest, EachAllocationOfALoadPhaseFailingCostsAtMostTheModItHit) {
    std::vector<ModManifest> manifests;
    manifests.push_back(Manifest("alpha"));
    manifests.push_back(Manifest("beta"));

    const unsigned runs = WithEachAllocationFailing(
        [&] { ModHost::LoadPhase(manifests, ModHost::kOnLoadingScreen, nullptr); },
        [&] {
            const size_t filed = ModHost::Loaded().size() + ModHost::FailureCount();
            // Either the phase was lost before it tried a mod, or it filed both.
            if (Logged("Lost a load phase") == 0) {
                EXPECT_EQ(filed, 2u);
            }
            for (const char* id : {"alpha", "beta"}) ExpectUpOrGone(id);
            EXPECT_EQ(ModHost::LoadedIds().size(), ModHost::Loaded().size());

            ModHost::UnloadAll();
            for (const char* id : {"alpha", "beta"}) ExpectUpOrGone(id);
        });
    EXPECT_GT(runs, 10u) << "the phase allocates, and each allocation failed once";
    // And with nothing failing, both mods are up.
    EXPECT_EQ(ModHost::Loaded().size(), 2u);
}

int g_released = 0;
void OXEL_CALL CountRelease(uint32_t argument) { g_released += static_cast<int>(argument); }
std::vector<char> g_kept;
void OXEL_CALL AllocatingRelease(uint32_t) { g_kept = std::vector<char>(64, 'x'); }

TEST_F(ModGuardTest, EachAllocationOfAnUnloadFailingStillFreesTheLibrary) {
    const ModManifest alpha = Manifest("alpha");
    ModHandle* loaded = nullptr;
    const auto load = [&] {
        std::string error;
        loaded = ModHandle::New();
        ASSERT_TRUE(ModHandle::Load(loaded, alpha, error)) << error;
        ASSERT_EQ(ReleaseList::Register(*loaded, &CountRelease, 1), 1u);
        ASSERT_EQ(ReleaseList::Register(*loaded, &AllocatingRelease, 0), 2u);
        ASSERT_EQ(ReleaseList::Register(*loaded, &CountRelease, 10), 3u);
        g_released = 0;
    };
    load();
    const auto unloaded = [&] {
        // The releases around one that threw ran, then OxelShutdown, whose own line may be
        // the one that was lost.
        EXPECT_EQ(g_released, 11);
        EXPECT_EQ(Logged("[alpha] shutdown") + Logged("Lost a mod's call of Log"), 1u);
        EXPECT_FALSE(Mapped("alpha"));
        EXPECT_FALSE(TestFiles::Exists(CopyPath("alpha")));
        load();
    };
    const unsigned runs = WithEachAllocationFailing([&] { ModHandle::Delete(loaded); }, unloaded);
    EXPECT_GE(runs, 1u);
    EXPECT_FALSE(Mapped("alpha"));
}

}  // namespace
