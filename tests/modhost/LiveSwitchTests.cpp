// Switching mods while the game runs, as mods do it through the mods table during their
// frames: the queue applied at the next frame's tick under the game's loading screen, a mod
// taken down and brought up again with the file it serves following it, a mod switching itself
// off, two switches in one frame, loads that fail, a launcher mod, enabled.cfg after each,
// kept settings across a switch, and switches asked for from inside an unloading mod's own
// OxelShutdown with every freed handle poisoned.
#include <filesystem>

#include "LiveSwitchSession.h"
#include "modhost/kept/KeptSettings.h"
#include "modhost/LiveSwitching.h"
#include "modhost/LoadingScreen.h"

namespace {

const char* const kGameMotd = "Welcome to Morvanth.\n";
const char* const kTargetMotd = "target's motd\n";

class LiveSwitch : public LiveSwitchSession {};

TEST_F(LiveSwitch, AModSwitchesAnotherOffAndOnAndTheFileItServesFollows) {
    Install({"switcher", "target"});
    Start("switcher:2:off:target;switcher:5:on:target");
    ModHandle* first = Handle("target");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GameReads("data/motd.txt"), kTargetMotd);

    // Queued at frame 2: the switch is written at once, the mod goes at the next tick.
    std::vector<std::string> lines = PlayTo(2);
    EXPECT_TRUE(LogLines::Has(lines, "[INFO ] [switcher] 2: off target: set 1, queued 1"));
    EXPECT_TRUE(LogLines::Has(lines, "[INFO ] 'target' will be left out on the next start"));
    EXPECT_EQ(SwitchLines(), std::vector<std::string>{"target 0"});
    EXPECT_TRUE(ModHost::IsLoaded("target"));
    EXPECT_EQ(GameReads("data/motd.txt"), kTargetMotd);

    lines = PlayTo(3);
    const std::vector<std::string> down = {
        "[INFO ] [target] shutdown",
        "[INFO ] 'target' was taken down while the game was running",
        "[INFO ] Resource overrides: 1 file(s)",  // the icon stays
        "[INFO ] [switcher] update 3",
    };
    ASSERT_GE(lines.size(), down.size());
    const auto at = std::find(lines.begin(), lines.end(), down[0]);
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(std::vector<std::string>(at, at + std::min<long>(4, lines.end() - at)), down);
    EXPECT_FALSE(LogLines::Has(lines, "[INFO ] [target] update 3"));
    EXPECT_FALSE(ModHost::IsLoaded("target"));
    EXPECT_EQ(Handle("target"), nullptr);
    EXPECT_EQ(GameReads("data/motd.txt"), kGameMotd);

    // Under the game's loading screen, with the dialog before it put back afterwards.
    const auto shows = Standin::Dialogs::Calls();
    const uint32_t record = static_cast<uint32_t>(Image().Address(Standin::kCurrentDialogAddress));
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_EQ(shows[0].ecx, record);
    EXPECT_EQ(shows[0].edx, 0u);
    EXPECT_EQ(shows[0].type, 7);
    EXPECT_EQ(shows[0].first, 1u);
    EXPECT_EQ(shows[0].second, 0u);
    EXPECT_EQ(shows[1].type, 0);
    EXPECT_EQ(shows[1].first, 0u);
    EXPECT_EQ(shows[1].second, 0u);
    EXPECT_EQ(Standin::LoadingScreen::Record(Image()).type, 0);
    EXPECT_EQ(Standin::LoadingScreen::Record(Image()).object, 0u);
    std::vector<std::string> texts;
    for (const auto& call : Standin::LoadingScreen::Calls()) {
        EXPECT_EQ(call.ecx, record);
        EXPECT_EQ(call.busy, 1);
        EXPECT_TRUE(call.drawn);
        EXPECT_EQ(call.text, call.secondText);
        texts.push_back(call.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Mods 0 of 1", "Mods 1 of 1"}));

    lines = PlayTo(6);
    EXPECT_TRUE(LogLines::Has(lines, "[INFO ] [switcher] 5: on target: set 1, queued 1"));
    EXPECT_TRUE(LogLines::Has(lines, "[INFO ] 'target' was brought up while the game was running"));
    EXPECT_TRUE(LogLines::Has(lines, "[INFO ] Resource overrides: 2 file(s)"));
    EXPECT_TRUE(LogLines::Has(lines, "[INFO ] [target] update 6"));
    EXPECT_FALSE(LogLines::Has(lines, "[INFO ] [target] update 5"));
    EXPECT_EQ(SwitchLines(), std::vector<std::string>{"target 1"});
    EXPECT_TRUE(ModHost::IsLoaded("target"));
    EXPECT_EQ(GameReads("data/motd.txt"), kTargetMotd);
    // Brought up while the game runs: appended after the mods loaded before it.
    EXPECT_EQ(ModHost::Loaded().back(), Handle("target"));
}

TEST_F(LiveSwitch, AModThatSwitchesItselfOffInItsUpdateGetsNoFurtherUpdate) {
    Install({"switcher", "target"});
    Start("target:1:off:target");
    const std::vector<std::string> lines = PlayTo(4);
    EXPECT_TRUE(LogLines::Has(lines, "[INFO ] [target] 1: off target: set 1, queued 1"));
    EXPECT_TRUE(LogLines::Has(lines, "[INFO ] 'target' was taken down while the game was running"));
    EXPECT_FALSE(LogLines::Has(lines, "[INFO ] [target] update 2"));
    EXPECT_TRUE(LogLines::Has(lines, "[INFO ] [switcher] update 4"));
    EXPECT_EQ(SwitchLines(), std::vector<std::string>{"target 0"});
    EXPECT_EQ(GameReads("data/motd.txt"), kGameMotd);
}

TEST_F(LiveSwitch, TwoSwitchesOfOneModInOneFrameLeaveItAsItWas) {
    Install({"switcher", "target"});
    Start("switcher:1:off:target;switcher:1:on:target");
    ModHandle* before = Handle("target");
    const std::vector<std::string> lines = PlayTo(3);
    EXPECT_TRUE(LogLines::Has(lines, "[INFO ] [switcher] 1: off target: set 1, queued 1"));
    EXPECT_TRUE(LogLines::Has(lines, "[INFO ] [switcher] 1: on target: set 1, queued 1"));
    // Both entries applied at frame 2 found the mod as switched: no unload, no load, the map
    // rebuilt once.
    EXPECT_FALSE(LogLines::Has(lines, "[INFO ] [target] shutdown"));
    EXPECT_FALSE(
        LogLines::Has(lines, "[INFO ] 'target' was taken down while the game was running"));
    EXPECT_FALSE(
        LogLines::Has(lines, "[INFO ] 'target' was brought up while the game was running"));
    EXPECT_EQ(LogLines::Count(lines, "[INFO ] Resource overrides: 2 file(s)"), 1u);
    EXPECT_EQ(Handle("target"), before);
    EXPECT_TRUE(LogLines::Has(lines, "[INFO ] [target] update 3"));
    // Every accepted change was written: an explicit line stays.
    EXPECT_EQ(SwitchLines(), std::vector<std::string>{"target 1"});
    EXPECT_EQ(GameReads("data/motd.txt"), kTargetMotd);
}

TEST_F(LiveSwitch, ALoadThatFailsIsLoggedKeptAndNotRetriedUntilSwitchedAgain) {
    Install({"switcher", "broken"});
    WriteSwitchesFile("broken 0\r\n");
    Start("switcher:1:on:broken;switcher:3:info:broken");
    const size_t failures = ModHost::FailureCount();
    std::vector<std::string> lines = PlayTo(3);
    const std::string reason =
        "the library is not an i386 ELF shared object; mods for the test build are built with "
        "gcc -m32 -shared";
    EXPECT_TRUE(LogLines::Has(lines, "[WARN ] 'broken' was not reloaded: " + reason));
    EXPECT_EQ(ModHost::FailureText("broken"), reason);
    EXPECT_EQ(ModHost::FailureCount(), failures + 1);
    // Switched on, not loaded, the failure shown; nothing retried on the frames after.
    EXPECT_TRUE(LogLines::Has(lines, "[INFO ] [switcher] 3: info broken: on 1, in effect 0, "
                                     "launcher pending 0, pending 1, failure '" + reason + "'"));
    lines = PlayTo(6);
    EXPECT_FALSE(LogLines::Has(lines, "[WARN ] 'broken' was not reloaded: " + reason));
    EXPECT_EQ(SwitchLines(), std::vector<std::string>{"broken 1"});
    EXPECT_TRUE(std::filesystem::is_empty(Folder().Mods() + "/.cache") ||
                !std::filesystem::exists(Folder().Mods() + "/.cache/broken." +
                                         std::to_string(getpid()) + ".dll"));
}

TEST_F(LiveSwitch, AModRefusedAtBootIsRetriedWhenSwitchedOffAndOnAndItsFailureGoes) {
    Install({"switcher", "refusing"});
    setenv("VESTREL_TEST_REFUSE", ",refusing,", 1);
    Start("switcher:1:off:refusing;switcher:3:on:refusing;switcher:5:info:refusing");
    EXPECT_EQ(ModHost::FailureText("refusing"), "the mod reported a failure");
    unsetenv("VESTREL_TEST_REFUSE");
    const std::vector<std::string> lines = PlayTo(5);
    EXPECT_TRUE(LogLines::Has(lines, "[INFO ] [refusing] init"));
    EXPECT_TRUE(
        LogLines::Has(lines, "[INFO ] 'refusing' was brought up while the game was running"));
    EXPECT_EQ(ModHost::FailureText("refusing"), "");
    EXPECT_TRUE(LogLines::Has(lines,
                              "[INFO ] [switcher] 5: info refusing: on 1, in effect 1, launcher "
                              "pending 0, pending 0, failure ''"));
}

TEST_F(LiveSwitch, ALauncherModKeepsRunningAndItsSwitchWaitsForARestart) {
    Install({"switcher", "starter"});
    Start("switcher:1:off:starter;switcher:2:info:starter");
    ModHandle* starter = Handle("starter");
    ASSERT_NE(starter, nullptr);
    const std::vector<std::string> lines = PlayTo(4);
    // The table writes the switch but will not queue the mod.
    EXPECT_TRUE(LogLines::Has(lines, "[INFO ] [switcher] 1: off starter: set 1, queued 0"));
    EXPECT_TRUE(LogLines::Has(lines,
                              "[WARN ] 'starter' changes the launcher, which has already run; it "
                              "takes a restart, not a reload"));
    EXPECT_TRUE(LogLines::Has(lines,
                              "[INFO ] [switcher] 2: info starter: on 0, in effect 1, launcher "
                              "pending 1, pending 1, failure ''"));
    EXPECT_EQ(Handle("starter"), starter);
    EXPECT_EQ(SwitchLines(), std::vector<std::string>{"starter 0"});

    // The mod screen's way: written, not queued, no warning; on again clears the pending change.
    std::string error;
    EXPECT_TRUE(LiveSwitching::SwitchMod(IndexOf("starter"), true, error)) << error;
    EXPECT_TRUE(LiveSwitching::Queued().empty());
    EXPECT_EQ(SwitchLines(), std::vector<std::string>{"starter 1"});
    EXPECT_TRUE(LiveSwitching::SwitchMod(IndexOf("starter"), false, error)) << error;
    EXPECT_TRUE(LiveSwitching::Queued().empty());
    PlayTo(6);
    EXPECT_EQ(Handle("starter"), starter);
    EXPECT_EQ(SwitchLines(), std::vector<std::string>{"starter 0"});
}

TEST_F(LiveSwitch, KeptSettingsOfAModSwitchedOffAndOnSurvive) {
    Install({"switcher", "target"});
    Start();
    std::string error;
    ASSERT_TRUE(KeptSettings::Set(Handle("target"), {"config", "volume", {"7"}}, &error))
        << error;
    ASSERT_TRUE(LiveSwitching::SwitchMod(IndexOf("target"), false, error)) << error;
    PlayTo(1);
    ASSERT_FALSE(ModHost::IsLoaded("target"));
    EXPECT_TRUE(std::filesystem::exists(Folder().Mods() + "/state/target.torve"));
    ASSERT_TRUE(LiveSwitching::SwitchMod(IndexOf("target"), true, error)) << error;
    PlayTo(2);
    ModHandle* again = Handle("target");
    ASSERT_NE(again, nullptr);
    const std::vector<KeptSettings::Entry> kept = KeptSettings::List(again, "config");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].key, "volume");
    EXPECT_EQ(kept[0].values, std::vector<std::string>{"7"});
}

// The unloading mod asks from its own OxelShutdown to be switched on again, and reports its
// own record meanwhile; the freed handle's memory is poisoned, so a worker that read it after
// the delete would log garbage or fall over.
TEST_F(LiveSwitch, ASwitchAskedForInsideTheUnloadingModsShutdownUsesNoFreedHandle) {
    Install({"switcher", "target"});
    Start("switcher:1:off:target;target:shutdown:info:target;target:shutdown:on:target;"
          "target:shutdown:off:switcher");
    FailingAllocator::PoisonFreed(true);
    std::vector<std::string> lines = PlayTo(2);
    const std::vector<std::string> down = {
        "[INFO ] [target] shutdown: info target: on 0, in effect 0, launcher pending 0, "
        "pending 0, failure ''",
        "[INFO ] 'target' will be loaded on the next start",
        "[INFO ] [target] shutdown: on target: set 1, queued 1",
        "[INFO ] 'switcher' will be left out on the next start",
        "[INFO ] [target] shutdown: off switcher: set 1, queued 1",
        "[INFO ] [target] shutdown",
        "[INFO ] 'target' was taken down while the game was running",
    };
    const auto at = std::find(lines.begin(), lines.end(), down[0]);
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(std::vector<std::string>(at, at + std::min<long>(down.size(), lines.end() - at)),
              down);
    // What it asked for waits for the next frame.
    EXPECT_FALSE(ModHost::IsLoaded("target"));
    EXPECT_TRUE(ModHost::IsLoaded("switcher"));
    EXPECT_EQ(LiveSwitching::Queued().size(), 2u);

    lines = PlayTo(3);
    EXPECT_TRUE(LogLines::Has(lines, "[INFO ] 'target' was brought up while the game was running"));
    EXPECT_TRUE(
        LogLines::Has(lines, "[INFO ] 'switcher' was taken down while the game was running"));
    EXPECT_TRUE(LogLines::Has(lines, "[INFO ] [target] update 3"));
    EXPECT_EQ(SwitchLines(), (std::vector<std::string>{"switcher 0", "target 1"}));
    EXPECT_EQ(GameReads("data/motd.txt"), kTargetMotd);
}

// A launcher mod, up before the game's first frame, switches a mod on during a frame that
// comes before the game registers its menus: the mod comes up then, and the load on the
// loading screen leaves it as it is.
TEST_F(LiveSwitch, AModBroughtUpBeforeTheLoadingScreenIsNotLoadedAgainThere) {
    Install({"starter", "target"});
    WriteSwitchesFile("target 0\r\n");
    setenv("VESTREL_TEST_SWITCHES", "starter:0:on:target", 1);
    ASSERT_TRUE(Boot::Run());
    RunFrame();
    RunFrame();
    ModHandle* early = Handle("target");
    ASSERT_NE(early, nullptr);
    Standin::LoadingScreen::Show(Image());
    RegisterMenus();
    EXPECT_EQ(Handle("target"), early);
    EXPECT_EQ(ModHost::Loaded().size(), 2u);
    EXPECT_EQ(LogLines::Count(Log(), "[INFO ] [target] init"), 1u);
}

// No dialog routine stored, or one at an address where nothing is mapped: the switches apply
// without the loading screen, and nothing is called there.
TEST_F(LiveSwitch, WithoutTheGamesDialogRoutineTheSwitchesApplySilently) {
    for (const uintptr_t routine : {uintptr_t{0}, uintptr_t{0x3010}}) {
        SCOPED_TRACE(routine);
        Install({"switcher", "target"});
        Start("switcher:1:off:target;switcher:2:on:target");
        LoadingScreen::Store(LoadingScreen::SetProgress(), LoadingScreen::Slot(), routine);
        std::vector<std::string> lines = PlayTo(3);
        EXPECT_TRUE(
            LogLines::Has(lines, "[INFO ] 'target' was taken down while the game was running"));
        EXPECT_TRUE(
            LogLines::Has(lines, "[INFO ] 'target' was brought up while the game was running"));
        EXPECT_TRUE(Standin::Dialogs::Calls().empty());
        EXPECT_TRUE(Standin::LoadingScreen::Calls().empty());
        Shutdown::Run();
        Rewind();
    }
}

}  // namespace
