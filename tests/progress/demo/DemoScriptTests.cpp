// The scripts mods add and remove: Add reads a file with the game's reader, AddEmpty makes
// one, both stay the last entries of the list; Remove takes only the caller's; the level's own
// are kept out by SuppressLevelDemos at every Demo_LoadList, where the scripts added from files
// come back; a mod's unload takes its scripts out and the bytes it changed back, whatever
// scripts left the list in between.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "DemoFixture.h"
#include "WindowsPath.h"
#include "modhost/files/PackageHook.h"
#include "modhost/files/ServedFiles.h"

namespace {

TEST_F(DemoTest, AddedScriptsAreTheLastOfTheList) {
    EXPECT_EQ(table.Add(first, modsOwn.c_str()), 2) << Error(first);
    EXPECT_EQ(table.AddEmpty(second), 3) << Error(second);
    EXPECT_EQ(List()->count, 4);
    EXPECT_FLOAT_EQ(table.GetScriptValue(first, 2), 3.0f);
    EXPECT_EQ(table.MoveCount(first, 3), 0);
    EXPECT_EQ(Script(3).started, 1);
    float position[3] = {};
    ASSERT_EQ(table.GetCameraStart(first, 2, position, nullptr), 1);
    EXPECT_EQ(position[2], -3.0f);

    EXPECT_EQ(table.Remove(first, 3), 0);
    EXPECT_EQ(Error(first), "5 demo script 3 belongs to 'second'");
    EXPECT_EQ(table.Remove(second, 0), 0);
    EXPECT_EQ(Error(second), "1 demo script 0 is the level's own; SuppressLevelDemos drops those");
    EXPECT_EQ(table.Remove(first, 2), 1) << Error(first);
    EXPECT_EQ(List()->count, 3);
    // The empty script moved down, and is still the second mod's.
    EXPECT_EQ(table.Remove(first, 2), 0);
    EXPECT_EQ(Error(first), "5 demo script 2 belongs to 'second'");
    EXPECT_EQ(table.Remove(second, 2), 1);
    EXPECT_EQ(List()->count, 2);
}

TEST_F(DemoTest, RemovingThePlayingScriptStopsItAndTheCurrentOneFollowsItsScript) {
    ASSERT_EQ(table.Add(first, modsOwn.c_str()), 2);
    ASSERT_EQ(table.Add(first, modsOwn.c_str()), 3);
    ASSERT_EQ(table.Play(first, 3), 1);
    ASSERT_EQ(table.Remove(first, 2), 1);
    EXPECT_EQ(table.CurrentScript(first), 2);
    EXPECT_EQ(List()->current, &Script(2));
    ASSERT_EQ(table.Remove(first, 2), 1);
    EXPECT_EQ(List()->current, nullptr);
    EXPECT_EQ(Standin::Demo::PlayingFlag(), 0);
}

TEST_F(DemoTest, ALevelLoadKeepsTheFileScriptsAndDropsTheEmptyOnes) {
    ASSERT_EQ(table.Add(first, modsOwn.c_str()), 2);
    ASSERT_EQ(table.AddEmpty(first), 3);
    ASSERT_EQ(LoadList({levelTwo}), 1u);
    ASSERT_EQ(List()->count, 2);
    EXPECT_FLOAT_EQ(table.GetScriptValue(first, 0), 2.0f);
    EXPECT_FLOAT_EQ(table.GetScriptValue(first, 1), 3.0f);
    EXPECT_EQ(List()->current, &Script(0));
    // The script stays the first mod's.
    EXPECT_EQ(table.Remove(second, 1), 0);
    EXPECT_EQ(Error(second), "5 demo script 1 belongs to 'first'");
}

TEST_F(DemoTest, WithTheLevelsScriptsSuppressedEveryLoadLeavesTheAddedOneCurrent) {
    ASSERT_EQ(table.SuppressLevelDemos(first, 1), 1);
    ASSERT_EQ(table.SuppressLevelDemos(first, 1), 1);
    ASSERT_EQ(table.Add(second, modsOwn.c_str()), 2);
    for (const std::vector<std::string>& level :
         {std::vector<std::string>{levelOne, levelTwo}, {levelTwo}, {}}) {
        EXPECT_EQ(LoadList(level), 1u);
        ASSERT_EQ(List()->count, 1);
        EXPECT_FLOAT_EQ(table.GetScriptValue(first, 0), 3.0f);
        EXPECT_EQ(List()->current, &Script(0));
        EXPECT_EQ(table.CurrentScript(first), 0);
    }
    // Once the suppressing mod is gone the level's own come back before it.
    ModHandle::Unload(first);
    EXPECT_EQ(LoadList({levelOne}), 1u);
    EXPECT_EQ(List()->count, 2);
    ModHandle::Unload(second);
    EXPECT_EQ(List()->count, 1);
    EXPECT_EQ(LoadList({}), 0u);
    EXPECT_EQ(List()->count, 0);
}

// Add reads as the editor's reads do: a file under the game folder, or a name a mod serves
// (handed to the game as the served name, so the game's package routine finds it); a path
// that leaves the game folder is never handed to the game, even where a script lies there.
TEST_F(DemoTest, AddReadsOnlyUnderTheGameFolderOrWhatAModServes) {
    const std::string outside = ::testing::TempDir() + "demo-outside-" + std::to_string(getpid());
    std::filesystem::create_directories(outside);
    std::ofstream(outside + "/out.dem", std::ios::binary) << kModsOwn;
    const std::string climbing = "../" + std::filesystem::path(outside).filename().string() +
                                 "/out.dem";
    const uint32_t readsBefore = Standin::Demo::Seen().reads;
    const struct {
        std::string path;
        std::string error;
    } refused[] = {
        {"Z:" + outside + "/out.dem",
         "2 'Z:" + outside + "/out.dem' lies outside the game folder"},
        {climbing, "2 '" + climbing + "' climbs out of the game folder"},
        {"NUL", "2 'NUL' names a device"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(table.Add(first, c.path.c_str()), -1) << c.path;
        EXPECT_EQ(Error(first), c.error);
    }
    EXPECT_EQ(Standin::Demo::Seen().reads, readsBefore) << "the game was never asked";
    EXPECT_EQ(List()->count, 2);

    ASSERT_TRUE(PackageHook::Install());
    const std::string served(kModsOwn);
    ServedFiles::Serve(second, "demos/served.dem",
                       reinterpret_cast<const uint8_t*>(served.data()), served.size());
    EXPECT_EQ(table.Add(first, "demos/served.dem"), 2) << Error(first);
    EXPECT_EQ(table.Add(first, "DEMOS\\served.dem"), 3) << Error(first);
    ASSERT_EQ(LoadList({levelOne}), 1u);
    EXPECT_EQ(List()->count, 3) << "the served scripts come back at a level load";
    ServedFiles::DropMod(second);
    std::filesystem::remove_all(outside);
}

TEST_F(DemoTest, AFileThatCannotBeReadAtALevelLoadIsNamed) {
    const std::string gone = File("gone.dem", kModsOwn);
    ASSERT_EQ(table.Add(first, gone.c_str()), 2);
    std::remove(gone.substr(2).c_str());
    const size_t from = LinesFrom().size();
    ASSERT_EQ(LoadList({levelOne}), 1u);
    EXPECT_EQ(List()->count, 1);
    EXPECT_EQ(LogLines::Holding(LinesFrom(from), "could not be read"),
              std::vector<std::string>({"[WARN ] [first] the demo script '" +
                                        WindowsPath(gone.substr(2)) + "' could not be read"}));
}

TEST_F(DemoTest, UnloadTakesTheModsScriptsOutFromTheLast) {
    ASSERT_EQ(table.Add(first, modsOwn.c_str()), 2);
    ASSERT_EQ(table.AddEmpty(second), 3);
    ASSERT_EQ(table.AddEmpty(first), 4);
    ASSERT_EQ(table.Add(second, modsOwn.c_str()), 5);
    ModHandle::Unload(first);
    ASSERT_EQ(List()->count, 4);
    EXPECT_EQ(table.MoveCount(second, 2), 0);
    EXPECT_EQ(table.MoveCount(second, 3), 2);
    ModHandle::Unload(second);
    EXPECT_EQ(List()->count, 2);
}

// A script leaving the list moves the later ones down: the backups of a later script follow
// it, and those of the script that left are forgotten.
TEST_F(DemoTest, BackupsFollowTheirScriptWhenAnEarlierOneIsRemoved) {
    ASSERT_EQ(table.Add(first, modsOwn.c_str()), 2);
    ASSERT_EQ(table.Add(first, File("three.dem", kLevelTwo).c_str()), 3);
    ASSERT_EQ(table.Add(first, modsOwn.c_str()), 4);
    const std::vector<uint8_t> three = Contents(3), four = Contents(4);
    DemoMoveRecord a = MoveRecord({5, 5, 5, 5, 5}), b = MoveRecord({6, 6, 6, 6, 6});
    ASSERT_EQ(table.SetMove(second, 2, 0, &a), 1);
    ASSERT_EQ(table.SetMove(second, 3, 0, &b), 1);
    ASSERT_EQ(table.Remove(first, 2), 1);
    ModHandle::Unload(second);
    EXPECT_EQ(Contents(2), three);
    EXPECT_EQ(Contents(3), four);
}

TEST_F(DemoTest, NoMoveIsAddedToTheScriptThatPlays) {
    ASSERT_EQ(table.Play(first, 0), 1);
    DemoMoveRecord record = MoveRecord({3, 3, 0, 2, 0});
    EXPECT_EQ(table.AddMove(first, 0, &record), -1);
    EXPECT_EQ(Error(first), "3 demo script 0 is playing, so no move can be added to it now");
    EXPECT_EQ(table.MoveCount(first, 0), 2);
    EXPECT_EQ(table.AddMove(first, 1, &record), 1);
    ASSERT_EQ(table.Stop(first), 1);
    EXPECT_EQ(table.AddMove(first, 0, &record), 2);
}

}  // namespace
