// Each way ModHandle::Load refuses a mod, through the loaded loader: the mod alone in the
// mods folder, loaded in phase 1 when the game registers its menus. A refusal leaves no
// transient copy on disk or mapped, and never calls OxelShutdown.
#include "FakeAmsi.h"
#include "ModHostSession.h"

namespace {

struct Refusal {
    const char* id;
    const char* skip;       // skip.txt, or null
    const char* reason;     // the failure text
    bool initRuns;          // OxelInit ran and answered something other than 0
};

const Refusal kRefusals[] = {
    // Required capabilities are checked before the library is read: the entries of these
    // two are corrupt, and it is not their error that is reported.
    {"needs_frame", "frame\r\n",
     "the mod requires the 'frame' subsystem, which this loader did not install", false},
    {"needs_misspelt", nullptr,
     "the mod requires the 'Frame' subsystem, which this loader did not install", false},
    {"empty_entry", nullptr, "the entry is empty", false},
    {"not_a_library", nullptr,
     "the library is not an i386 ELF shared object; mods for the test build are built with gcc "
     "-m32 -shared",
     false},
    {"missing_dependency", nullptr,
     "the DLL depends on a library that is not present; build mods with the static runtime "
     "(/MT)",
     false},
    {"unresolved", nullptr, "the DLL could not be loaded (error 127)", false},
    {"no_shutdown", nullptr, "the DLL does not export both OxelInit and OxelShutdown", false},
    {"fails", nullptr, "the mod reported a failure", true},
    {"needs_newer", nullptr, "the mod needs a newer Vestrel than this one", true},
    {"odd_answer", nullptr, "the mod returned 7 from OxelInit", true},
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.id; }

class ModRefusalTest : public ModHostSession, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ModRefusalTest, IsLoggedCountedAndLeavesNothingBehind) {
    const Refusal& refusal = GetParam();
    Install({refusal.id});
    if (refusal.skip != nullptr) {
        ASSERT_TRUE(folder.WriteModsFile("skip.txt", refusal.skip));
    }
    ASSERT_TRUE(BootAndLoadMods());

    const std::string id = refusal.id;
    std::vector<std::string> expected;
    if (refusal.initRuns) expected.push_back("[INFO ] [" + id + "] init " + id + " 1.2.3");
    expected.push_back("[ERROR] '" + id + "' was not loaded: " + refusal.reason);
    EXPECT_EQ(LinesAbout(id), expected);
    EXPECT_TRUE(Logged("[INFO ] 0 of 1 mod library loaded"));
    const auto calls = Standin::LoadingScreen::Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().text, "Mods loaded 0 out of 1 (1 were not loaded)");

    EXPECT_TRUE(CopiesOnDisk().empty());
    EXPECT_FALSE(Mapped(CopyName(id)));

    // Nothing is left to unload at shutdown.
    starter.Shutdown();
    EXPECT_EQ(LinesAbout(id), expected);
    EXPECT_FALSE(Logged("[INFO ] Unloading 1 mod library"));
}

INSTANTIATE_TEST_SUITE_P(Mods, ModRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.id); });

class ModLoadTest : public ModHostSession {};

TEST_F(ModLoadTest, ALoadedModHasItsRecordAndDeclarationsBeforeItsInit) {
    // block_expression is always available; frame is installed by boot.
    Install({"declarer", "needs_block_expression"});
    ASSERT_TRUE(BootAndLoadMods());

    EXPECT_EQ(LinesAbout("declarer"), (std::vector<std::string>{
                                          "[INFO ] [declarer] declares 'frame'",
                                          "[INFO ] [declarer] declares 'interop'",
                                          "[INFO ] [declarer] init declarer 1.2.3",
                                      }));
    EXPECT_EQ(LinesAbout("needs_block_expression"),
              (std::vector<std::string>{"[INFO ] [needs_block_expression] init "
                                        "needs_block_expression 1.2.3"}));
    EXPECT_TRUE(Logged("[INFO ] 2 of 2 mod libraries loaded"));
    // Held open while the mods run.
    EXPECT_EQ(CopiesOnDisk(), (std::vector<std::string>{CopyName("declarer"),
                                                        CopyName("needs_block_expression")}));
}

TEST_F(ModLoadTest, ALibraryTheAntivirusFlagsIsNeverWrittenOrLoaded) {
    PosixControl::MapLibrary("amsi.dll", FAKE_AMSI_PATH);
    FakeAmsi fake(FAKE_AMSI_PATH);
    fake.Verdict() = 32768;
    Install({"alpha"});
    ASSERT_TRUE(BootAndLoadMods());

    EXPECT_EQ(fake.Scans(), 1u);
    EXPECT_EQ(fake.ContentName(), u"alpha");
    EXPECT_EQ(LinesAbout("alpha"),
              (std::vector<std::string>{"[ERROR] 'alpha' was not loaded: the installed antivirus "
                                        "identified the mod's DLL as malware"}));
    EXPECT_TRUE(CopiesOnDisk().empty());
    EXPECT_FALSE(Mapped(CopyName("alpha")));
    // AMSI is stopped while the test still holds the fake.
    starter.Shutdown();
}

// mods/.cache a link to a folder elsewhere: no library is written through it, so a mod with
// one is refused and says why, and the folder it leads to stays as it was.
TEST_F(ModLoadTest, ACacheFolderThatIsALinkLoadsNoLibraryAndSaysWhy) {
    const std::string outside = folder.Folder() + "/outside";
    ASSERT_TRUE(std::filesystem::create_directory(outside));
    std::filesystem::create_directory_symlink(outside, folder.Mods() + "/.cache");
    Install({"alpha"});
    ASSERT_TRUE(BootAndLoadMods());

    EXPECT_EQ(LinesAbout("alpha"),
              (std::vector<std::string>{"[ERROR] 'alpha' was not loaded: the cache folder is a "
                                        "link to another folder, and no library is written "
                                        "through it"}));
    EXPECT_TRUE(Logged("[INFO ] 0 of 1 mod library loaded"));
    EXPECT_FALSE(Mapped(CopyName("alpha")));
    starter.Shutdown();
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Mods() + "/.cache"));
}

}  // namespace
