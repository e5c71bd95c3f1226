// The slot operations through the game's own save routines: what a mod keeps in a slot comes
// back when it loads, the level changes travel with it, and each operation's errors.
#include <functional>

#include "SlotsFixture.h"
#include "core/hooks/CodeRange.h"
#include "progress/sav/SaveSection.h"

namespace {

// The slot is first written by the game alone under another title, which gives a baseline to hold
// the later mod save against.
TEST_F(SlotsTest, WhatAModKeepsInASlotComesBackWhenItLoads) {
    const std::string game = GameSave(7, "before");
    ASSERT_FALSE(game.empty());
    Listen(first);
    Listen(second);
    first.chunks = {"hello ", "world"};  // two writes, one section
    ASSERT_EQ(p.RememberChange(mod, "levels/rooms.lvl", "doors", 3), 1);
    ASSERT_EQ(p.SaveSlot(mod, 7, "my save"), 1);
    EXPECT_EQ(first.writeAnswer, 1);
    const std::string file = SlotFile(7);
    ASSERT_GT(file.size(), game.size());
    EXPECT_EQ(file.substr(0, 3), game.substr(0, 3));
    // The two saves carry different titles, and the title lies in the header, so the comparison
    // starts after the header. Its length is taken from the game's save, which keeps the appended
    // section out of it.
    EXPECT_EQ(file.compare(Standin::Saves::kHeaderSize, game.size() - Standin::Saves::kHeaderSize,
                           game, Standin::Saves::kHeaderSize, std::string::npos),
              0)
        << "the game's own bytes are as the game wrote them";
    EXPECT_EQ(std::string(p.SlotTitle(mod, 7)), "my save");
    EXPECT_EQ(std::string(p.SlotLevel(mod, 7)), "levels/rooms.lvl");
    EXPECT_EQ(p.SlotFinished(mod, 7), 1);

    // Overwriting the value with 9 after the save means that the 3 found after loading can only
    // have come from the slot.
    ASSERT_EQ(p.RememberChange(mod, "levels/rooms.lvl", "doors", 9), 1);
    ASSERT_EQ(p.LoadSlot(mod, 7), 1);
    ASSERT_EQ(first.heard.size(), 1u);
    EXPECT_EQ(first.heard[0].slot, 7);
    EXPECT_EQ(first.heard[0].bytes, "hello world");
    ASSERT_EQ(second.heard.size(), 1u);
    EXPECT_TRUE(second.heard[0].null) << "a mod that wrote nothing hears null and 0";
    EXPECT_EQ(p.GetChange(mod, "levels/rooms.lvl", "doors", -1), 3);
}

// Covers both sides of the rule: with neither handler bytes nor changes nothing is appended, not
// even an empty section header, while a single change is enough for one.
TEST_F(SlotsTest, TheSectionHoldsOnlyWhatWasWritten) {
    const std::string game = GameSave(3, "t");
    Listen(second);  // a handler that writes nothing
    ASSERT_EQ(p.SaveSlot(mod, 3, "t"), 1);
    EXPECT_EQ(SlotFile(3), game) << "no bytes and no changes: the file is the game's";

    // The change belongs to one mod and the save is asked for by the other, so the section has to
    // carry the changes of more than the calling mod.
    ASSERT_EQ(p.RememberChange(other, "l", "n", 5), 1);
    ASSERT_EQ(p.SaveSlot(mod, 3, "t"), 1);
    const std::string file = SlotFile(3);
    ASSERT_GE(file.size(), game.size() + 12);
    // The section opens with eight bytes of magic and a four-byte little-endian count, here 1. The
    // explicit length of 12 is needed because the literal holds zero bytes, at which a plain C
    // string would end.
    EXPECT_EQ(file.substr(game.size(), 12), std::string("OXELSAVE\x01\x00\x00\x00", 12));
    EXPECT_EQ(file.substr(game.size() + 12, 20), "vestrel.levelchanges");
    // The change is one line of owner, level, name and value, parted by tabs and closed by a line
    // feed: 5 + 1 + 1 + 1 + 1 + 1 + 1 + 1 = 12 bytes. It ends the file.
    EXPECT_EQ(file.substr(file.size() - 12), "other\tl\tn\t5\n");
    // Dropped from memory first, so that the 5 read back below must come from the file.
    ASSERT_EQ(p.DropChange(other, "l", "n"), 1);
    ASSERT_EQ(p.LoadSlot(mod, 3), 1);
    EXPECT_EQ(p.GetChange(other, "l", "n", -1), 5);
}

TEST_F(SlotsTest, ASaveWithoutASectionEmptiesTheChangesAndHandsEveryLoadHandlerNothing) {
    ASSERT_FALSE(GameSave(4, "plain").empty());
    Listen(first);
    ASSERT_EQ(p.RememberChange(mod, "l", "n", 1), 1);
    // A load that succeeds replaces the remembered changes with what the slot holds, and a slot
    // without a section holds none. The load handler is still called, so a mod can tell that a
    // load took place.
    ASSERT_EQ(p.LoadSlot(mod, 4), 1);
    EXPECT_EQ(p.ChangeCount(mod), 0);
    ASSERT_EQ(first.heard.size(), 1u);
    EXPECT_TRUE(first.heard[0].null);
    EXPECT_EQ(first.heard[0].slot, 4);
}

TEST_F(SlotsTest, HandlersAreWalkedInOrderAndDroppedByTheirOwnerOnly) {
    // Copied before anything is registered, so both sides share one mod handle and their bytes are
    // saved under the same name. Only the save routine is registered for the copy; what loads is
    // heard by the first side.
    ModSide again = first;
    Listen(first);
    const int32_t id = p.OnSlotSave(mod, &SaveChunks, &again);
    first.chunks = {"a"};
    again.chunks = {"b"};
    // The id is valid but the handle is not the one that registered it, so the call must change
    // nothing. The load below would pass either way; the drop by the owner further down is what
    // removes the second section.
    p.DropSlotHandler(other, id);  // not its handler
    ASSERT_EQ(p.SaveSlot(mod, 5, ""), 1);
    ASSERT_EQ(p.LoadSlot(mod, 5), 1);
    ASSERT_EQ(first.heard.size(), 1u);
    EXPECT_EQ(first.heard[0].bytes, "a") << "two sections of one name: the first is the mod's";
    p.DropSlotHandler(mod, id);
    ASSERT_EQ(p.SaveSlot(mod, 5, ""), 1);
    const std::string file = SlotFile(5);
    // The search starts at the game's room records, so a matching byte in the header or anything
    // else before them does not count.
    EXPECT_EQ(file.find('b', Standin::Saves::kRecordsOffset), std::string::npos);
}

// A library being freed takes its routines out of the lists, whichever handle registered
// them: here the other mod's handle with this program's handlers.
TEST_F(SlotsTest, AFreedLibrarysHandlersAreWithdrawnWhoeverRegisteredThem) {
    // The side writes as one mod while its routines are registered through the other's handle, so
    // matching on the registering handle would not find them.
    ModSide side = first;
    side.handle = mod;
    ASSERT_NE(p.OnSlotSave(other, &SaveChunks, &side), 0);
    ASSERT_NE(p.OnSlotLoad(other, &HearLoad, &side), 0);
    side.chunks = {"x"};
    CodeRange code;
    code.begin = reinterpret_cast<uintptr_t>(&HearLoad);
    // The range is a single byte, the address of the load routine itself. That is enough to match
    // it and too narrow to take in the save routine.
    code.end = code.begin + 1;
    SaveSlots::DropCode(code);
    ASSERT_EQ(p.SaveSlot(mod, 6, ""), 1);
    ASSERT_EQ(p.LoadSlot(mod, 6), 1);
    EXPECT_TRUE(side.heard.empty());
    EXPECT_EQ(side.writeAnswer, 1) << "the save handler, in other code, stays";
}

// The expected answer is a field of its own because not each case answers 0: a lookup with a
// default hands that default back. Code 0 with an empty message stands for a call that reports no
// error.
struct ErrorCase {
    const char* what;
    std::function<int()> call;
    int answer;
    int code;
    std::string message;
};

TEST_F(SlotsTest, EachOperationsErrors) {
    ModHandle* h = mod;
    // The file is exactly one header long, with no byte after it, which is what marks a save as
    // unfinished. The fill also leaves the title without a terminator, which the title check after
    // the loop relies on.
    PutSlotFile(8, std::string(Standin::Saves::kHeaderSize, 'h'));  // a save that never finished
    ASSERT_FALSE(GameSave(9, "done").empty());
    // Remembered for the other mod, so the cases below that drop or look up the same level and
    // name must miss for this one.
    ASSERT_EQ(p.RememberChange(other, "l", "n", 1), 1);
    LevelChangeRecord record{};
    record.size = sizeof record;
    const char big[1] = {'x'};
    const ErrorCase cases[] = {
        {"SaveSlot -1", [&] { return p.SaveSlot(h, -1, "t"); }, 0, 2, "there is no slot -1 to save to"},
        {"LoadSlot missing", [&] { return p.LoadSlot(h, 11); }, 0, 1, "there is no save in slot 11"},
        {"LoadSlot header only", [&] { return p.LoadSlot(h, 8); }, 0, 5,
         "slot 8 holds only a header - the save it came from never finished"},
        {"SlotFinished header only", [&] { return p.SlotFinished(h, 8); }, 0, 0, ""},
        {"SlotFinished -1", [&] { return p.SlotFinished(h, -1); }, 0, 0, ""},
        {"DeleteSlot -1", [&] { return p.DeleteSlot(h, -1); }, 0, 2, "there is no slot -1"},
        {"DeleteSlot missing", [&] { return p.DeleteSlot(h, 12); }, 0, 1,
         "slot 12 holds nothing to delete"},
        {"OnSlotSave null", [&] { return p.OnSlotSave(h, nullptr, nullptr); }, 0, 2,
         "OnSlotSave wants a handler"},
        {"OnSlotLoad null", [&] { return p.OnSlotLoad(h, nullptr, nullptr); }, 0, 2,
         "OnSlotLoad wants a handler"},
        {"WriteSlotData outside", [&] { return p.WriteSlotData(h, big, 1); }, 0, 3,
         "WriteSlotData only answers inside a save handler"},
        {"RememberChange empty", [&] { return p.RememberChange(h, "", "n", 1); }, 0, 2,
         "a change wants a level and a name"},
        {"RememberChange null", [&] { return p.RememberChange(h, "l", nullptr, 1); }, 0, 2,
         "a change wants a level and a name"},
        {"RememberChange tab", [&] { return p.RememberChange(h, "l\t2", "n", 1); }, 0, 2,
         "a change's level and name cannot hold a tab or a line end"},
        {"RememberChange line feed", [&] { return p.RememberChange(h, "l", "n\n", 1); }, 0, 2,
         "a change's level and name cannot hold a tab or a line end"},
        {"DropChange another's", [&] { return p.DropChange(h, "l", "n"); }, 0, 1,
         "nothing was remembered for 'n'"},
        {"DropChange null", [&] { return p.DropChange(h, "l", nullptr); }, 0, 1,
         "nothing was remembered for ''"},
        {"LevelChangeAt null", [&] { return p.LevelChangeAt(h, 0, nullptr); }, 0, 2,
         "LevelChangeAt wants somewhere to answer"},
        {"LevelChangeAt none", [&] { return p.LevelChangeAt(h, 0, &record); }, 0, 1,
         "there is no remembered change 0"},
        {"GetChange default", [&] { return p.GetChange(h, "l", "n", 77); }, 77, 0, ""},
        {"HasChange another's", [&] { return p.HasChange(h, "l", "n"); }, 0, 0, ""},
    };
    // The order of the cases matters: those expecting code 0 follow ones that failed, so they also
    // show that a call without an error clears the code and text left by the one before.
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(c.call(), c.answer) << c.what;
        EXPECT_EQ(ErrorCode(h), c.code) << c.what;
        EXPECT_EQ(ErrorText(h), c.message) << c.what;
    }
    EXPECT_EQ(p.ChangeCount(other), 1) << "another mod's change stays";
    EXPECT_EQ(std::string(p.SlotTitle(h, 8)), std::string(65, 'h')) << "a title ends at 65";
    EXPECT_EQ(std::string(p.SlotTitle(h, 13)), "");
    EXPECT_EQ(p.DeleteSlot(h, 9), 1);
    EXPECT_EQ(SlotFile(9), "");

    // Kept for the end because it takes the level away for the rest of the test.
    Standin::Level::Free(Image());
    EXPECT_EQ(p.SaveSlot(h, 1, "t"), 0);
    EXPECT_EQ(ErrorCode(h), 3);
    EXPECT_EQ(ErrorText(h),
              "there is no level being played, and a save with no level in it is not a save");
}

TEST_F(SlotsTest, WriteSlotDataTakesOneByteToAMegabyteInsideAHandler) {
    struct Side {
        const ProgressInterface* p;
        ModHandle* h;
        std::vector<std::pair<int, int>> answers;  // answer, code
    } side{&p, mod, {}};
    // One byte over the limit, so even the refused length is backed by real memory. It is static
    // so that the handler below, which captures nothing, can name it.
    static std::vector<char> megabyte(1048577, 'm');
    ASSERT_NE(p.OnSlotSave(mod,
                           [](int, void* user) {
                               auto* s = static_cast<Side*>(user);
                               // The lengths sit on both sides of each bound: 0 and 1048577 are
                               // refused, 1048576 and 1 are taken. The two accepted writes add up
                               // to 1048577, so the limit holds for each call and not for their
                               // sum.
                               for (uint32_t length : {0u, 1048577u, 1048576u, 1u}) {
                                   const int answer = s->p->WriteSlotData(s->h, megabyte.data(), length);
                                   // The code is read straight after each call, since the next
                                   // call on the same handle replaces it.
                                   s->answers.push_back({answer, s->h->lastErrorCode});
                               }
                               const int answer = s->p->WriteSlotData(s->h, nullptr, 1);
                               s->answers.push_back({answer, s->h->lastErrorCode});
                           },
                           &side),
              0);
    ASSERT_EQ(p.SaveSlot(mod, 6, ""), 1);
    EXPECT_EQ(side.answers,
              (std::vector<std::pair<int, int>>{{0, 2}, {0, 2}, {1, 0}, {1, 0}, {0, 2}}));
}

// A save handler that saves the slot again from inside, five deep: each inner save is
// refused (not available now), the handler's own bytes still go in, and the slot holds the
// one section the outer save builds.
TEST_F(SlotsTest, ASaveFromInsideASaveHandlerIsRefused) {
    const std::string game = GameSave(2, "t");
    ASSERT_FALSE(game.empty());
    struct Side {
        const ProgressInterface* p;
        ModHandle* h;
        int depth;
        std::vector<std::pair<int, int>> answers;  // answer, code
    } side{&p, mod, 0, {}};
    ASSERT_NE(p.OnSlotSave(mod,
                           [](int slot, void* user) {
                               auto* s = static_cast<Side*>(user);
                               s->p->WriteSlotData(s->h, "kept", 4);
                               // Stops the recursion if inner saves were ever let through, so a
                               // failure shows up as extra answers instead of an endless descent.
                               if (++s->depth > 5) return;
                               const int answer = s->p->SaveSlot(s->h, slot, "t");
                               s->answers.push_back({answer, s->h->lastErrorCode});
                           },
                           &side),
              0);
    ASSERT_EQ(p.RememberChange(mod, "l", "n", 1), 1);
    ASSERT_EQ(p.SaveSlot(mod, 2, "t"), 1);
    // A single answer means the handler ran once: the inner save was turned away before it walked
    // the handlers.
    EXPECT_EQ(side.answers, (std::vector<std::pair<int, int>>{{0, 3}}));
    const std::string file = SlotFile(2);
    ASSERT_GT(file.size(), game.size());
    const std::string section = file.substr(game.size());
    EXPECT_EQ(section.substr(0, 12), std::string("OXELSAVE\x02\x00\x00\x00", 12))
        << "two sections, the mod's and the changes";
    // The search starts at 1 to pass over the magic that opens the section; a second hit would
    // mean that another section had been appended.
    EXPECT_EQ(section.find("OXELSAVE", 1), std::string::npos);
    ASSERT_EQ(p.LoadSlot(mod, 2), 1);
    EXPECT_EQ(p.GetChange(mod, "l", "n", -1), 1);
}

TEST_F(SlotsTest, LevelChangesAreTheCallersOwn) {
    ASSERT_EQ(p.RememberChange(mod, "l", "a", 1), 1);
    ASSERT_EQ(p.RememberChange(other, "l", "a", 2), 1);
    ASSERT_EQ(p.RememberChange(mod, "l", "b", 3), 1);
    EXPECT_EQ(p.ChangeCount(mod), 2);
    EXPECT_EQ(p.HasChange(other, "l", "b"), 0);
    LevelChangeRecord record{};
    record.size = sizeof record;
    // The index counts the caller's own changes in the order they were remembered. The other mod's
    // change lies between the two, yet index 1 gives "b".
    ASSERT_EQ(p.LevelChangeAt(mod, 1, &record), 1);
    EXPECT_EQ(std::string(record.name), "b");
    EXPECT_EQ(record.value, 3);
    LevelChangeRecord shortRecord{};
    // The size tells how much of the record the caller has room for. Eight bytes reach the level
    // but not the name, so the name must stay null.
    shortRecord.size = 8;
    ASSERT_EQ(p.LevelChangeAt(mod, 0, &shortRecord), 1);
    EXPECT_EQ(shortRecord.size, 8u);
    EXPECT_EQ(std::string(shortRecord.level), "l");
    EXPECT_EQ(shortRecord.name, nullptr);
    // Both mods hold a change with this level and name; the drop takes only the caller's.
    ASSERT_EQ(p.DropChange(mod, "l", "a"), 1);
    EXPECT_EQ(p.GetChange(other, "l", "a", 0), 2);
}

// The slot handed to handlers is the last run of digits in the path the game used.
TEST(SlotNumberOfPath, IsTheLastRunOfDigits) {
    // Leading zeros are read as decimal, so 012 gives 12. In the next path the 2 of the folder is
    // passed over for the later run, and a path without digits, or a null one, gives -1.
    EXPECT_EQ(SlotFiles::SlotNumberOfPath("saves/save012.sav"), 12);
    EXPECT_EQ(SlotFiles::SlotNumberOfPath("saves2/save1234.sav"), 1234);
    EXPECT_EQ(SlotFiles::SlotNumberOfPath("saves/quick.sav"), -1);
    EXPECT_EQ(SlotFiles::SlotNumberOfPath(nullptr), -1);
    // The number is padded to three digits, and a longer one is written whole, so 7 becomes 007
    // and 1234 stays as it is.
    EXPECT_EQ(SlotFiles::PathOf(7), "saves/save007.sav");
    EXPECT_EQ(SlotFiles::PathOf(1234), "saves/save1234.sav");
}

}  // namespace
