// Phase 1 through the loaded loader library when one of the loader's own allocations fails
// in the middle of a mod's load, after its library was mapped and its OxelInit answered 0:
// that mod is unloaded whole (its OxelShutdown runs, its library is freed, its transient copy
// gone), its failure is filed with what happened, the next mod loads, and the loading screen
// ends as after any other failure.
#include "FailingAllocator.h"
#include "ModHostSession.h"

namespace {

using Standin::LoadingScreen::Calls;

const std::string kSeparator(60, '-');

class LoadGuardTest : public ModHostSession {
protected:
    void TearDown() override {
        FailingAllocator::Disarm();
        ModHostSession::TearDown();
    }
};

TEST_F(LoadGuardTest, AnAllocationThatFailsMidLoadCostsThatModOnly) {
    Install({"allocates_in_load", "beta"});
    ASSERT_TRUE(starter.Boot());
    const size_t booted = Lines().size();

    Standin::LoadingScreen::Show(image);
    const ProbeResult result = RegisterMenus();
    EXPECT_EQ(FailingAllocator::Failures(), 1u) << "the mod armed one failure, and it failed";
    EXPECT_EQ(result.stackLeft, 8u) << "the game's routine ran as if called directly";

    EXPECT_EQ(LinesFrom(booted),
              (std::vector<std::string>{
                  kSeparator,
                  "[INFO ] Loading 2 mod libraries on the loading screen",
                  // Every mod may read the shader table's size word: 0, not installed.
                  "[INFO ] [allocates_in_load] init, shader table size 72",
                  // Its OxelInit answered 0, so its OxelShutdown runs in the unload.
                  "[INFO ] [allocates_in_load] shutdown",
                  "[ERROR] 'allocates_in_load' was not loaded: loading it was cut short: out of "
                  "memory",
                  "[INFO ] [beta] init beta 1.2.3",
                  "[INFO ] 1 of 2 mod libraries loaded",
                  kSeparator,
              }));
    EXPECT_FALSE(Mapped(CopyName("allocates_in_load"))) << "its library was freed";
    EXPECT_EQ(CopiesOnDisk(), std::vector<std::string>{CopyName("beta")});
    EXPECT_TRUE(Mapped(CopyName("beta")));

    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Describe(Calls().back()),
              "'Mods loaded 1 out of 2 (1 were not loaded)' / 'Mods loaded 1 out of 2 (1 were "
              "not loaded)' at 0, drawn, busy 1, shown 1");
    EXPECT_EQ(Standin::LoadingScreen::Object().busy, 0) << "the screen is left as it was";

    // Shutdown has only the mod that loaded to unload.
    const std::vector<std::string> after = ShutDown();
    EXPECT_EQ(Window(after, 0, 2), (std::vector<std::string>{"[INFO ] Vestrel shutting down",
                                                             "[INFO ] Unloading 1 mod library"}));
    EXPECT_TRUE(CopiesOnDisk().empty());
}

}  // namespace
