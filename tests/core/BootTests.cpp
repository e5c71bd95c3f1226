// Boot and the three exports, driven through the real loader library as the starter does.
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "LoaderSession.h"
#include "core/game/SignatureTable.h"

namespace {

const std::string kSeparator(60, '-');
const std::string kLauncherInstalled = "[INFO ] Launcher interface installed";
const std::string kFrameInstalled = "[INFO ] Frame interface installed";
const std::string kConsoleInstalled = "[INFO ] Console interface installed";
// Both counts are part of the compared text, so this line has to follow the number of properties
// and kinds the loader reports.
const std::string kMenuElementsInstalled =
    "[INFO ] Menu interface installed, 125 propert(ies) across 12 kind(s)";
const std::string kRenderInstalled = "[INFO ] Render interface installed";
const std::string kWorldInstalled = "[INFO ] World interface installed";
const std::string kBonusesInstalled = "[INFO ] Bonuses interface installed";
const std::string kPlayerInstalled = "[INFO ] Player interface installed";
const std::string kSceneListOffered = "[INFO ] The scene's draw list is a mod's to fill, 32 slot(s)";
const std::string kSoundInstalled = "[INFO ] Sound interface installed";
const std::string kCtrlsInstalled = "[INFO ] Ctrls interface installed";
const std::string kCameraInstalled = "[INFO ] Camera interface installed";
const std::string kMenuNavigationInstalled = "[INFO ] Menu-navigation interface installed";
const std::string kNoOverrides = "[INFO ] Resource overrides: 0 file(s)";
const std::string kFilesInstalled = "[INFO ] Files interface installed";
const std::string kDirectInstalled = "[INFO ] Direct interface installed";
const std::string kConfigInstalled = "[INFO ] Config interface installed";
const std::string kInputInstalled = "[INFO ] Input interface installed";
const std::string kScoresInstalled = "[INFO ] Scores interface installed";
const std::string kProgressInstalled = "[INFO ] Progress interface installed";
const std::string kLevelEditorInstalled = "[INFO ] Level editor interface installed";
const std::string kDemoInstalled = "[INFO ] Demo interface installed";
const std::string kStageInstalled = "[INFO ] Stage interface installed";
const std::string kSpriteFontInstalled = "[INFO ] Sprite font interface installed";
const std::string kShaderInstalled = "[INFO ] Shader interface installed";
const std::string kModScreenInstalled = "[INFO ] The loader's own mod screen is on F10";
const std::string kMenusHooked =
    "[INFO ] Mods will be loaded on the loading screen, before the game registers its menus";
// The address is compared as text too, which ties this line to where the mapped game image has
// App_Shutdown.
const std::string kExitHooked =
    "[INFO ] App_Shutdown hooked at 0x00424EF0, the loader will be torn down with the game";
const std::string kSummary = "[INFO ] All 32 subsystems are available";

class BootTest : public LoaderSession {};

// The whole log is compared in order, so a line that is added, lost or moved fails the test.
TEST_F(BootTest, FirstBootWritesBannerAndLoadOrder) {
    ASSERT_TRUE(starter.Boot());

    const std::string bytes = LogBytes();
    // Checked on the raw bytes because Lines drops the mark when it is there and accepts a log
    // without it; the list comparison below would not notice a missing one.
    ASSERT_EQ(bytes.compare(0, 3, "\xEF\xBB\xBF"), 0);
    char host[4096] = {};
    // readlink writes no terminating zero. The zeroed buffer and the size of one less keep a zero
    // after the path.
    ASSERT_GT(readlink("/proc/self/exe", host, sizeof host - 1), 0);
    std::vector<std::string> expected = {
        kSeparator,
        "[INFO ] Vestrel 0.1.0, mod API 1",
        "[INFO ] Host      : " + WindowsPath(host),
        "[INFO ] Loader    : " + WindowsPath(folder.Library()),
        "[INFO ] Mods      : " + WindowsPath(folder.Mods()),
        kSeparator,
        "[INFO ] AMSI is not available on this system, so mods are loaded unscanned",
        "[INFO ] No .oxel archives found in " + WindowsPath(folder.Mods()),
        kSeparator,
        "[INFO ] Load order is empty",
        "[INFO ] 0 mod(s) ready, 0 rejected",
        kSeparator,
        "[INFO ] Resolving game symbols:",
    };
    // One line is expected per table row, in table order, so a new signature needs no change here.
    // The name is padded to 18 columns: App_Shutdown, 12 characters long, is followed by six more
    // spaces before the one that precedes the address.
    for (const Signature& row : SignatureTable::kRows) {
        char line[128];
        std::snprintf(line, sizeof line, "[INFO ]   %-18s 0x%08X  (at the expected address)",
                      row.name, row.expectedAddress);
        expected.push_back(line);
    }
    expected.push_back(kNoOverrides);
    expected.push_back(kLauncherInstalled);
    expected.push_back(kMenuElementsInstalled);
    expected.push_back(kMenuNavigationInstalled);
    expected.push_back(kFrameInstalled);
    expected.push_back(kConsoleInstalled);
    expected.push_back(kRenderInstalled);
    expected.push_back(kWorldInstalled);
    expected.push_back(kBonusesInstalled);
    expected.push_back(kSceneListOffered);
    expected.push_back(kSoundInstalled);
    expected.push_back(kPlayerInstalled);
    expected.push_back(kCtrlsInstalled);
    expected.push_back(kCameraInstalled);
    expected.push_back(kFilesInstalled);
    expected.push_back(kConfigInstalled);
    expected.push_back(kScoresInstalled);
    expected.push_back(kProgressInstalled);
    expected.push_back(kDirectInstalled);
    expected.push_back(kInputInstalled);
    expected.push_back(kLevelEditorInstalled);
    expected.push_back(kDemoInstalled);
    expected.push_back(kSpriteFontInstalled);
    expected.push_back(kStageInstalled);
    expected.push_back(kShaderInstalled);
    expected.push_back(kModScreenInstalled);
    expected.push_back(kSummary);
    expected.push_back(kMenusHooked);
    expected.push_back(kExitHooked);
    EXPECT_EQ(Lines(bytes), expected);
}

// Shows how a line of skip.txt becomes a name. A carriage return and spaces at the end go, so
// "render\r  " is read as render, while a leading space, a trailing tab and the letter case stay
// and make a different name. The blank line yields no message, and the repeated render yields a
// second one.
TEST_F(BootTest, SkipTxtNamesAreLoggedAsTheyAreTakenAndNothingElseIsTrimmed) {
    ASSERT_TRUE(folder.WriteModsFile("skip.txt",
                                     "render\r  \n"
                                     " camera\n"
                                     "Sound\n"
                                     "player\t\n"
                                     "\r\n"
                                     "render\n"
                                     "block_expression\n"
                                     "no_such_thing\n"));
    ASSERT_TRUE(starter.Boot());
    const auto lines = Lines();
    const auto resolving =
        std::find(lines.begin(), lines.end(), "[INFO ] Resolving game symbols:");
    // Makes sure the last symbol row is there, so that the range built next starts no later than
    // the end of the log.
    ASSERT_LT(resolving + SignatureTable::kRowCount, lines.end());
    // Leaves out the heading and one line per symbol row; what remains starts with the resource
    // overrides.
    const std::vector<std::string> afterResolution(resolving + 1 + SignatureTable::kRowCount,
                                                  lines.end());
    const std::vector<std::string> expected = {
        // skip.txt is read at the first capability, after the resource overrides.
        kNoOverrides,
        "[WARN ] 'render' is named in skip.txt and is not installed",
        "[WARN ] ' camera' is named in skip.txt and is not installed",
        "[WARN ] 'Sound' is named in skip.txt and is not installed",
        // The log shows a tab as an escape, as it does every control character.
        "[WARN ] 'player\\t' is named in skip.txt and is not installed",
        "[WARN ] 'render' is named in skip.txt and is not installed",
        "[WARN ] 'block_expression' is named in skip.txt and is not installed",
        "[WARN ] 'no_such_thing' is named in skip.txt and is not installed",
        kLauncherInstalled,
        kMenuElementsInstalled,
        kMenuNavigationInstalled,
        kFrameInstalled,
        kConsoleInstalled,
        // The world needs no render to install; its level requests then fail.
        kWorldInstalled,
        kBonusesInstalled,
        kSceneListOffered,
        // Neither ' camera' nor 'Sound' nor 'player\t' names a capability.
        kSoundInstalled,
        kPlayerInstalled,
        kCtrlsInstalled,
        kCameraInstalled,
        kFilesInstalled,
        kConfigInstalled,
        kScoresInstalled,
        kProgressInstalled,
        kDirectInstalled,
        kInputInstalled,
        kLevelEditorInstalled,
        kDemoInstalled,
        kSpriteFontInstalled,
        kStageInstalled,
        kShaderInstalled,
        kModScreenInstalled,
        // render is skipped; block_expression stays available.
        "[WARN ] These subsystems are not available and mods needing them will be refused: "
        "render",
        kMenusHooked,
        kExitHooked,
    };
    // The render line is absent among the installs, and the closing summary names render alone:
    // unknown names are warned about but take nothing away, and block_expression is not affected
    // by being listed.
    EXPECT_EQ(afterResolution, expected);
}

TEST_F(BootTest, SecondBootAnswersTrueAndLogsNothing) {
    ASSERT_TRUE(starter.Boot());
    const std::string first = LogBytes();
    // The debugger output is counted apart from the file, so a message that reached only the
    // debugger would show as well.
    const size_t debugLines = PosixControl::DebugOutput().size();
    EXPECT_TRUE(starter.Boot());
    EXPECT_EQ(LogBytes(), first);
    EXPECT_EQ(PosixControl::DebugOutput().size(), debugLines);
}

// Fails the name lookup for one module at a time, on the same loaded library. Both failures have
// to come before any output, and neither may leave the loader marked as booted, or the last Boot
// would have nothing to write.
TEST_F(BootTest, UnreadableModuleNameFailsWithoutLogAndALaterBootStartsAgain) {
    void* const modules[] = {LibraryModule(), nullptr};  // the loader's own file, the host's
    ASSERT_NE(modules[0], nullptr);
    for (void* module : modules) {
        // Lifts the failure of the previous round, so that just one of the two lookups fails in
        // each.
        PosixControl::Reset();
        PosixControl::FailModuleFileName(module);
        EXPECT_FALSE(starter.Boot());
        EXPECT_FALSE(Standin::GameFolder::ReadFile(folder.Log()).has_value());
        EXPECT_TRUE(PosixControl::DebugOutput().empty());
    }
    PosixControl::Reset();
    ASSERT_TRUE(starter.Boot());
    EXPECT_EQ(Lines().at(1), "[INFO ] Vestrel 0.1.0, mod API 1");
}

// When torve.log cannot be created, the log goes to a name holding the process id: process 4321
// would write torve.4321.log in the same folder.
TEST_F(BootTest, TakenLogNameGoesToTheProcessIdName) {
    PosixControl::RefuseCreateFile(folder.Log());
    ASSERT_TRUE(starter.Boot());
    const std::string fallback =
        folder.Folder() + "/torve." + std::to_string(getpid()) + ".log";
    EXPECT_FALSE(Standin::GameFolder::ReadFile(folder.Log()).has_value());
    const auto lines = Lines(LogBytes(fallback));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "[INFO ] Vestrel 0.1.0, mod API 1");
}

TEST_F(BootTest, WithoutAnyLogFileBootGoesOnAndCountsAsBooted) {
    setenv("VESTREL_CONSOLE", "1", 1);
    // Both names have to be refused. With only the first one refused, the log would open under the
    // process id's name.
    PosixControl::RefuseCreateFile(folder.Log());
    PosixControl::RefuseCreateFile(folder.Folder() + "/torve." + std::to_string(getpid()) +
                                   ".log");
    ASSERT_TRUE(starter.Boot());
    EXPECT_EQ(PosixControl::ConsolesOpened(), 0u);  // no console without a log file

    const auto debug = PosixControl::DebugOutput();
    ASSERT_GE(debug.size(), 2u);
    // The write still carries its time stamp and line end here, so the text is searched for
    // instead of compared whole. Index 0 is the separator.
    EXPECT_NE(debug[1].find("[INFO ] Vestrel 0.1.0, mod API 1\r\n"), std::string::npos);

    // Booted although the log could not be opened: a further call does nothing.
    EXPECT_TRUE(starter.Boot());
    // The same number of writes as before the second call shows that it did not run the boot steps
    // again.
    EXPECT_EQ(PosixControl::DebugOutput().size(), debug.size());
}

TEST_F(BootTest, ConsoleMirrorsTheLogAndIsFreedAtShutdown) {
    setenv("VESTREL_CONSOLE", "1", 1);
    ASSERT_TRUE(starter.Boot());
    EXPECT_TRUE(PosixControl::ConsoleOpen());
    EXPECT_EQ(PosixControl::ConsoleTitle(), u"Vestrel");
    const std::string console = PosixControl::ConsoleOutput();
    // The file starts with the three bytes of the byte-order mark, which the console does not get.
    // After them the two must match byte for byte, time stamps included. Both are read before
    // Shutdown, which adds its own line to the log.
    EXPECT_EQ(console, LogBytes().substr(3));

    starter.Shutdown();
    EXPECT_FALSE(PosixControl::ConsoleOpen());
}

// Shutdown is final for a loaded library: a second one adds nothing, and Boot then answers false,
// unlike a repeated Boot in a running session, which answers true.
TEST_F(BootTest, ShutdownRunsOnceAndTheFinishedLibraryBootsNoMore) {
    ASSERT_TRUE(starter.Boot());
    starter.Shutdown();
    const std::string closed = LogBytes();
    EXPECT_EQ(Lines(closed).back(), "[INFO ] Vestrel shutting down");

    starter.Shutdown();
    // The session's log is kept: a boot after the final step neither replaces nor extends it.
    EXPECT_FALSE(starter.Boot());
    // This one comparison covers both calls above, the second Shutdown and the refused Boot.
    EXPECT_EQ(LogBytes(), closed);
}

// With no session begun there is nothing to end, so not even the shutdown line is written, and no
// log file appears.
TEST_F(BootTest, ShutdownBeforeBootDoesNothing) {
    starter.Shutdown();
    EXPECT_FALSE(Standin::GameFolder::ReadFile(folder.Log()).has_value());
    EXPECT_TRUE(PosixControl::DebugOutput().empty());
}

// The address of a plain int serves as the object, since the test looks only at which pointer
// comes back. It has to be the one passed in, before and after boot, and null stays null.
TEST_F(BootTest, HookD3d8HandsTheObjectBackBootedOrNot) {
    int direct3d = 0;
    EXPECT_EQ(starter.HookD3d8(&direct3d), &direct3d);
    ASSERT_TRUE(starter.Boot());
    EXPECT_EQ(starter.HookD3d8(&direct3d), &direct3d);
    EXPECT_EQ(starter.HookD3d8(nullptr), nullptr);
}

TEST_F(BootTest, LoadingAloneKeepsTheModuleAndWritesNothing) {
    // The starter loaded the library in SetUp: the entry routine ran, nothing else did.
    const auto disabled = PosixControl::ThreadNotificationsDisabled();
    // SetUp resets the platform's captures before it loads the library, so the single entry comes
    // from this load.
    ASSERT_EQ(disabled.size(), 1u);
    EXPECT_EQ(disabled[0], LibraryModule());
    EXPECT_FALSE(Standin::GameFolder::ReadFile(folder.Log()).has_value());
    EXPECT_TRUE(PosixControl::DebugOutput().empty());
}

TEST_F(BootTest, OnlyTheThreeExportsAreVisible) {
    // RTLD_NOLOAD gives a handle only if the library is already loaded, so the test looks at the
    // starter's copy and cannot load another. The handle counts as a reference, which dlclose
    // gives back at the end.
    void* library = dlopen(folder.Library().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    for (const char* name : {"Vestrel_Boot", "Vestrel_HookD3d8", "Vestrel_Shutdown"}) {
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    }
    // The last two are the mangled names of Boot::Run() and Log::Write(int, const char*, ...).
    // They have to follow the functions' signatures, because a name that no longer exists gives
    // null as well.
    for (const char* name : {"DllMain", "_ZN4Boot3RunEv", "_ZN3Log5WriteEiPKcz"}) {
        EXPECT_EQ(dlsym(library, name), nullptr) << name;
    }
    dlclose(library);
}

}  // namespace
