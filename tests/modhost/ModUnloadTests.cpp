// Shutdown and the loaded mods: every mod unloaded from the last loaded to the first, its
// OxelShutdown called, its library freed and its transient copy gone.
#include "standin/stage/FrameTime.h"
#include "ModHostSession.h"

namespace {

struct UnloadCase {
    const char* name;
    std::vector<const char*> ids;  // installed, each loaded in phase 1 in id order
    const char* line;
};

void PrintTo(const UnloadCase& unload, std::ostream* out) { *out << unload.name; }

class ShutdownUnloadTest : public ModHostSession,
                           public ::testing::WithParamInterface<UnloadCase> {};

TEST_P(ShutdownUnloadTest, UnloadsFromTheLastLoadedToTheFirst) {
    const UnloadCase& unload = GetParam();
    for (const char* id : unload.ids) Install({id});
    ASSERT_TRUE(BootAndLoadMods());
    ASSERT_EQ(CopiesOnDisk().size(), unload.ids.size());
    for (const char* id : unload.ids) EXPECT_TRUE(Mapped(CopyName(id))) << id;

    const std::vector<std::string> after = ShutDown();
    std::vector<std::string> expected = {"[INFO ] Vestrel shutting down",
                                         std::string("[INFO ] ") + unload.line};
    for (auto id = unload.ids.rbegin(); id != unload.ids.rend(); ++id) {
        expected.push_back("[INFO ] [" + std::string(*id) + "] shutdown");
    }
    EXPECT_EQ(Window(after, 0, expected.size()), expected);
    EXPECT_TRUE(CopiesOnDisk().empty());
    for (const char* id : unload.ids) EXPECT_FALSE(Mapped(CopyName(id))) << id;
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ShutdownUnloadTest,
    ::testing::Values(UnloadCase{"One", {"alpha"}, "Unloading 1 mod library"},
                      UnloadCase{"Three", {"alpha", "beta", "gamma"},
                                 "Unloading 3 mod libraries"}),
    [](const auto& info) { return std::string(info.param.name); });

class ModUnloadTest : public ModHostSession {};

TEST_F(ModUnloadTest, LauncherModsLoadedFirstAreUnloadedLast) {
    Install({"alpha", "starter"});
    ASSERT_TRUE(BootAndLoadMods());

    EXPECT_EQ(Window(ShutDown(), 0, 4), (std::vector<std::string>{
                                            "[INFO ] Vestrel shutting down",
                                            "[INFO ] Unloading 2 mod libraries",
                                            "[INFO ] [alpha] shutdown",
                                            "[INFO ] [starter] shutdown",
                                        }));
}

TEST_F(ModUnloadTest, WithNoModLoadedThereIsNothingToUnload) {
    Install({"fails"});
    ASSERT_TRUE(BootAndLoadMods());

    const std::vector<std::string> after = ShutDown();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0], "[INFO ] Vestrel shutting down");
    for (const std::string& line : after) {
        EXPECT_EQ(line.find("Unloading"), std::string::npos) << line;
        EXPECT_EQ(line.find("[fails]"), std::string::npos) << line;
    }
}

TEST_F(ModUnloadTest, TheSampleModsStartInLoadOrderRunAndStopInReverse) {
    // sample_follower's archive sorts first, but it loads after sample_greeter.
    Install({"sample_follower", "sample_greeter"}, SAMPLE_MODS);
    ASSERT_TRUE(BootAndLoadMods());
    std::vector<std::string> lines = Lines();
    const size_t phase = IndexOf(lines, "[INFO ] Loading 2 mod libraries on the loading screen");
    ASSERT_LT(phase, lines.size());
    EXPECT_EQ(Window(lines, phase, 6),
              (std::vector<std::string>{
                  "[INFO ] Loading 2 mod libraries on the loading screen",
                  "[INFO ] [sample_greeter] hello from sample_greeter 1.0.0 on Vestrel 0.1.0",
                  "[INFO ] [sample_greeter] record of 176 bytes, API version 1 (the loader says 1)",
                  "[INFO ] [sample_follower] following sample_greeter from " +
                      WindowsPath(folder.Folder()),
                  "[INFO ] [sample_follower] the game's module is known, the last error code 0",
                  "[INFO ] 2 of 2 mod libraries loaded",
              }));

    // One frame of the game: sample_greeter, which exports OxelUpdate, hears of it.
    Standin::SetFrameTime(image, 0.25f);
    using FrameTick = void(__attribute__((thiscall))*)(void* gameObject);
    reinterpret_cast<FrameTick>(image.Address(Standin::kGameFrameTickAddress))(&image);
    // The input's post-update routine then finds the game's window on this first frame.
    const std::vector<std::string> afterFrame = Lines();
    ASSERT_GE(afterFrame.size(), 2u);
    EXPECT_EQ(afterFrame[afterFrame.size() - 2],
              "[INFO ] [sample_greeter] frame 0: 0.2500 s this frame, 0.2500 s in all");
    EXPECT_EQ(afterFrame.back(),
              "[INFO ] The game's window is watched for the mouse wheel, which the game itself "
              "does not read");

    EXPECT_EQ(Window(ShutDown(), 0, 4),
              (std::vector<std::string>{
                  "[INFO ] Vestrel shutting down",
                  "[INFO ] Unloading 2 mod libraries",
                  "[INFO ] [sample_follower] sample_follower stops",
                  "[INFO ] [sample_greeter] goodbye after 1 frames; the last was frame 0, "
                  "0.2500 s in all",
              }));
}

}  // namespace
