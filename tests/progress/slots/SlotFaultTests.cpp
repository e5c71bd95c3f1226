// The slot files the loader must get right: the game's working directory, mod data that holds
// the section's magic, a write that fails half-way, a section too big to read back, level
// change texts that would break their line, a save the game would not read, and a fault
// inside the game's own save routines.
#include <filesystem>

#include "SlotsFixture.h"
#include "progress/sav/SaveSection.h"
#include "progress/sav/SaveSectionFormat.h"

namespace {


TEST_F(SlotsTest, SlotFilesAreTheGamesInItsWorkingDirectory) {
    // Where a save would land if it were resolved against the loader's folder.
    const auto LoaderSaves = [] {
        return (std::filesystem::path(Folder().Library()).parent_path() / "saves").string();
    };
    std::error_code error;
    std::filesystem::remove_all(LoaderSaves(), error);
    Listen(first);
    first.chunks = {"kept"};
    ASSERT_EQ(p.SaveSlot(mod, 7, "t"), 1);
    EXPECT_NE(SlotFile(7).find("kept"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(LoaderSaves())) << "no stray file beside the loader";

    // A save file the game did not write is never made by the append.
    SaveSection::Write("saves/save044.sav", 44);
    EXPECT_FALSE(std::filesystem::exists("saves/save044.sav"));
    EXPECT_EQ(LogHolding("A save was written but no mod section could be added to "
                         "'saves/save044.sav'")
                  .size(),
              1u);

    // Deleting a slot removes the game's file, not one of the same name beside the loader.
    std::filesystem::create_directories(LoaderSaves());
    const std::string decoy = LoaderSaves() + "/save007.sav";
    { std::FILE* f = std::fopen(decoy.c_str(), "wb"); ASSERT_NE(f, nullptr); std::fclose(f); }
    EXPECT_EQ(p.DeleteSlot(mod, 7), 1);
    EXPECT_FALSE(std::filesystem::exists("saves/save007.sav"));
    EXPECT_TRUE(std::filesystem::exists(decoy));
    std::filesystem::remove_all(LoaderSaves(), error);
}

TEST_F(SlotsTest, MagicBytesInAModsDataDoNotHideTheSection) {
    Listen(first);
    Listen(second);
    // A mod keeping a copy of a section of its own, which ends its data.
    first.chunks = {std::string("OXELSAVE\x01\x00\x00\x00", 12) + std::string(64, '\0') +
                    std::string("\x02\x00\x00\x00", 4) + "ab"};
    second.chunks = {"second's"};
    ASSERT_EQ(p.RememberChange(mod, "l", "n", 4), 1);
    ASSERT_EQ(p.SaveSlot(mod, 2, "t"), 1);
    ASSERT_EQ(p.DropChange(mod, "l", "n"), 1);
    ASSERT_EQ(p.LoadSlot(mod, 2), 1);
    ASSERT_EQ(first.heard.size(), 1u);
    EXPECT_EQ(first.heard[0].bytes, first.chunks[0]);
    ASSERT_EQ(second.heard.size(), 1u);
    EXPECT_EQ(second.heard[0].bytes, "second's");
    EXPECT_EQ(p.GetChange(mod, "l", "n", 0), 4);
}

// Each slot has a failure of its own injected on its path; the injection stays for the process.
TEST_F(SlotsTest, AFailedAppendLeavesTheSlotAsTheGameWroteIt) {
    struct Case {
        int slot;
        PosixControl::CacheCall call;
    };
    const Case cases[] = {{901, PosixControl::CacheCall::Write},
                          {902, PosixControl::CacheCall::ShortWrite},
                          {903, PosixControl::CacheCall::Flush}};
    std::vector<std::string> games;
    for (const Case& c : cases) games.push_back(GameSave(c.slot, "t"));
    Listen(first);
    first.chunks = {std::string(5000, 'd')};
    ASSERT_EQ(p.RememberChange(mod, "l", "n", 1), 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string path = SlotFiles::PathOf(cases[i].slot);
        PosixControl::FailCacheCall(path, cases[i].call);
        EXPECT_EQ(p.SaveSlot(mod, cases[i].slot, "t"), 1) << "the game's save stands";
        EXPECT_EQ(SlotFile(cases[i].slot), games[i]) << path;
        EXPECT_EQ(LogHolding("[WARN ] A save was written but no mod section could be added to '" +
                             path + "': the write failed, so the file was cut back to the game's "
                                    "own save")
                      .size(),
                  1u)
            << path;
    }
}

// A handler's bytes that would take the file to 64 MiB are left out, so the rest still reads.
TEST_F(SlotsTest, ASectionTooBigToReadBackIsLeftOutAndTheRestReads) {
    Listen(first);
    Listen(second);
    const std::string megabyte(1048576, 'b');
    first.chunks.assign(64, megabyte);
    second.chunks = {"small"};
    ASSERT_EQ(p.RememberChange(other, "l", "n", 6), 1);
    ASSERT_EQ(p.SaveSlot(mod, 1, "t"), 1);
    EXPECT_LT(SlotFile(1).size(), 64u * 1048576u);
    EXPECT_EQ(LogHolding("leaves out the 67108864 bytes of 'saver'").size(), 1u);
    ASSERT_EQ(p.DropChange(other, "l", "n"), 1);
    ASSERT_EQ(p.LoadSlot(mod, 1), 1);
    ASSERT_EQ(first.heard.size(), 1u);
    EXPECT_TRUE(first.heard[0].null);
    ASSERT_EQ(second.heard.size(), 1u);
    EXPECT_EQ(second.heard[0].bytes, "small");
    EXPECT_EQ(p.GetChange(other, "l", "n", 0), 6);
}

// A crafted change section of short lines, far more than a save holds, is not read: the
// changes remembered stay as they were, and the next save writes them and no more.
TEST_F(SlotsTest, AHugeChangeSectionIsNotReadAndTheChangesStay) {
    const std::string game = GameSave(6, "t");
    ASSERT_FALSE(game.empty());
    std::string lines;
    while (lines.size() <= 2 * 1048576) lines += "m\tl\tn\t1\n";
    SaveSectionFormat::Builder builder;
    builder.Add(SaveSectionFormat::kLevelChangesName,
                reinterpret_cast<const uint8_t*>(lines.data()), lines.size());
    PutSlotFile(6, game + builder.Bytes());
    ASSERT_EQ(p.RememberChange(mod, "kept", "n", 3), 1);
    ASSERT_EQ(p.LoadSlot(mod, 6), 1);
    EXPECT_EQ(p.ChangeCount(mod), 1);
    EXPECT_EQ(p.GetChange(mod, "kept", "n", 0), 3);
    EXPECT_EQ(LogHolding("[WARN ] The level changes in 'saves/save006.sav' (" +
                         std::to_string(lines.size()) +
                         " bytes) were not read: a save holds at most 1048576 bytes of them, so "
                         "the changes remembered stay as they were")
                  .size(),
              1u);
    ASSERT_EQ(p.SaveSlot(mod, 6, "t"), 1);
    EXPECT_LT(SlotFile(6).size(), game.size() + 200);
}

// A change's line is written whole however long its texts are.
TEST_F(SlotsTest, LongChangesComeBackWhole) {
    const std::string level(700, 'L');
    const std::string name(300, 'N');
    ASSERT_EQ(p.RememberChange(mod, level.c_str(), name.c_str(), -12), 1);
    ASSERT_EQ(p.RememberChange(mod, "l", "after", 2), 1);
    ASSERT_EQ(p.SaveSlot(mod, 3, "t"), 1);
    ASSERT_EQ(p.LoadSlot(mod, 3), 1);
    EXPECT_EQ(p.GetChange(mod, level.c_str(), name.c_str(), 0), -12);
    EXPECT_EQ(p.GetChange(mod, "l", "after", 0), 2);
}

TEST_F(SlotsTest, ASaveTheGameWouldNotReadHandsModsNothing) {
    Listen(first);
    first.chunks = {"old"};
    ASSERT_EQ(p.RememberChange(mod, "l", "n", 1), 1);
    ASSERT_EQ(p.SaveSlot(mod, 4, "t"), 1);
    ASSERT_EQ(p.RememberChange(mod, "l", "n", 2), 1);
    Standin::Saves::NextRead(Standin::Saves::Next::Refuse);
    EXPECT_EQ(p.LoadSlot(mod, 4), 1) << "the answer does not depend on the game's";
    EXPECT_TRUE(first.heard.empty());
    EXPECT_EQ(p.GetChange(mod, "l", "n", 0), 2) << "the changes keep their value";
}

// A fault inside the game's writer or reader costs the call, is seen by the crash report and
// leaves the slot named as suspect.
TEST_F(SlotsTest, AFaultInsideTheGamesSaveRoutinesIsReportedAndTheSlotCalledSuspect) {
    ASSERT_FALSE(GameSave(5, "t").empty());
    Standin::Saves::NextWrite(Standin::Saves::Next::Fault);
    EXPECT_EQ(p.SaveSlot(mod, 5, "t"), 0);
    EXPECT_EQ(ErrorCode(mod), 5);
    EXPECT_EQ(ErrorText(mod), "the game refused to save slot 5");
    EXPECT_EQ(LogHolding("[WARN ] The game faulted while it wrote slot 5, so that slot's file may "
                         "be damaged")
                  .size(),
              1u);
    Standin::Saves::NextRead(Standin::Saves::Next::Fault);
    EXPECT_EQ(p.LoadSlot(mod, 5), 0);
    EXPECT_EQ(ErrorText(mod), "the game refused to load slot 5");
    EXPECT_EQ(LogHolding("The game faulted while it read slot 5").size(), 1u);
    EXPECT_EQ(LogHolding("it tried to read 0x00000010").size(), 2u)
        << "the crash report saw both faults";
}

}  // namespace
