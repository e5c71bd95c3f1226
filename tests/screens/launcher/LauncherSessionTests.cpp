// The sample launcher mod through the loader library, as the starter and the game drive it:
// loaded before the launcher, it hears the dialog's run, renames an item, shows one, answers a
// command and sets a banner; once it is unloaded with the loader, the dialog is the game's.
#include <algorithm>
#include <string>
#include <vector>

#include "standin/launcher/LauncherRoutines.h"
#include "LoaderSession.h"
#include "platform/posix/PosixWindows.h"

namespace {

namespace Game = Standin::Launcher;

class LauncherSession : public LoaderSession {
protected:
    void SetUp() override {
        LoaderSession::SetUp();
        PosixWindows::Reset();
        const auto bytes =
            Standin::GameFolder::ReadFile(std::string(SAMPLE_MODS) + "/sample_launcher.oxel");
        ASSERT_TRUE(bytes.has_value());
        ASSERT_TRUE(folder.WriteModsFile("sample_launcher.oxel", *bytes));
    }
    void TearDown() override {
        LoaderSession::TearDown();
        PosixWindows::Reset();
    }

    std::vector<std::string> ModLines() const {
        std::vector<std::string> found;
        for (const std::string& line : Lines()) {
            if (line.find("[sample_launcher] ") != std::string::npos) found.push_back(line);
        }
        return found;
    }
};

TEST_F(LauncherSession, APhaseZeroModChangesTheDialogAndLeavesItAsTheGameHadIt) {
    ASSERT_TRUE(starter.Boot());
    Game::Script({Game::kReadme, Game::kWindowed, Game::kPlay});
    EXPECT_EQ(Game::Run(image), 1);

    const Game::RunRecord run = Game::LastRun();
    EXPECT_EQ(run.commands, (std::vector<uint32_t>{1001, 1}));
    EXPECT_EQ(run.title, "Morvanth (with mods)");
    EXPECT_EQ(run.items.at(Game::kPlay).text, "Play with mods");
    EXPECT_TRUE(run.items.at(Game::kMods).visible);
    EXPECT_FALSE(run.gamesBanner);
    EXPECT_EQ(run.banner.width, 64);
    EXPECT_EQ(run.banner.height, 16);
    EXPECT_EQ(ModLines(),
              (std::vector<std::string>{
                  "[INFO ] [sample_launcher] declares 'launcher'",
                  "[INFO ] [sample_launcher] listening to the launcher (4 handlers; the dialog "
                  "is not open yet)",
                  "[INFO ] [sample_launcher] the launcher hid its optional buttons; showing "
                  "'Mods' again: 1",
                  "[INFO ] [sample_launcher] the launcher is up: item 1 'Play' is now 'Play "
                  "with mods'",
                  "[INFO ] [sample_launcher] banner of 64x16 set: 1",
                  "[INFO ] [sample_launcher] command 1003: the Readme button, answered by this "
                  "mod",
                  "[INFO ] [sample_launcher] command 1001: left to the game",
                  "[INFO ] [sample_launcher] command 1: left to the game",
                  "[INFO ] [sample_launcher] the launcher closed",
              }));
    // The game deleted the mod's banner with its own DC at the dialog's end.
    EXPECT_EQ(PosixWindows::LiveGdiObjects(), 0u);

    starter.Shutdown();
    const std::vector<std::string> lines = ModLines();
    EXPECT_EQ(lines.back(), "[INFO ] [sample_launcher] goodbye after 6 launcher events");

    Game::Script({Game::kReadme, Game::kPlay});
    EXPECT_EQ(Game::Run(image), 1);
    const Game::RunRecord after = Game::LastRun();
    EXPECT_EQ(ModLines(), lines);
    EXPECT_EQ(after.commands, (std::vector<uint32_t>{1003, 1}));
    EXPECT_EQ(after.title, "Morvanth");
    for (const auto& [id, text] : Game::ItemTexts()) EXPECT_EQ(after.items.at(id).text, text);
    EXPECT_FALSE(after.items.at(Game::kMods).visible);
    EXPECT_TRUE(after.gamesBanner);
}

}  // namespace
