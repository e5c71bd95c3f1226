// The game's console variables: the stand-in's routines called at their addresses, and the
// loader's reach into them (find, set, add, the walk of the list) over the same records.
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "standin/console/CvarRoutines.h"
#include "standin/image/GameAddresses.h"
#include "standin/files/GameFolder.h"
#include "standin/image/GameImage.h"
#include "screens/shared/GameCvars.h"

namespace {

using Standin::Cvars::LastWrite;

// The console as far as variables go: its first-variable word at +4, then the buckets.
struct TestConsole {
    // Four bytes, so with 4-byte pointers `firstCvar` lands at +4; a wider pointer would be
    // aligned to +8 and break the layout.
    uint32_t reserved = 0;
    void* firstCvar = nullptr;
    void* buckets[256] = {};
};

// GoogleTest builds a new fixture for each test, so `console` starts with a null list head every
// time and `SetUp` fills it.
class GameCvarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(image.Map()) << image.Error();
        *image.At<void*>(Standin::kGameConsolePointerAddress) = &console;
        // Comes last because it is handed only the image: the image must be mapped and its console
        // pointer must already lead to `console`.
        Standin::Cvars::AddGameOwn(image);
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (size_t i = 0; i < GameCvars::Count(); ++i) {
            names.push_back(GameCvars::NameOf(GameCvars::At(i)));
        }
        return names;
    }

    Standin::GameImage image;
    TestConsole console;
};

TEST_F(GameCvarsTest, TheGamesOwnVariablesAreListedFoundAndSet) {
    std::vector<std::string> own;
    for (const auto& cvar : Standin::Cvars::GameOwn()) own.push_back(cvar.name);
    EXPECT_EQ(Names(), own);

    GameCvars::GameCvar* volume = GameCvars::Find("volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_STREQ(GameCvars::StringOf(volume), "0.8");
    EXPECT_STREQ(GameCvars::SecondOf(volume), "0.8");
    EXPECT_FLOAT_EQ(volume->value, 0.8f);

    // A set refreshes both the text and the parsed float, whichever form the caller passes in.
    ASSERT_TRUE(GameCvars::SetString(volume, "0.25"));
    EXPECT_STREQ(GameCvars::StringOf(volume), "0.25");
    EXPECT_FLOAT_EQ(volume->value, 0.25f);
    ASSERT_TRUE(GameCvars::SetFloat(volume, 0.5f));
    EXPECT_STREQ(GameCvars::StringOf(volume), "0.5");
    EXPECT_FLOAT_EQ(volume->value, 0.5f);
    // Null is accepted as a value and stored as empty text, and the call still reports success.
    ASSERT_TRUE(GameCvars::SetString(volume, nullptr));
    EXPECT_STREQ(GameCvars::StringOf(volume), "");
    EXPECT_STREQ(GameCvars::SecondOf(volume), "0.8") << "the game keeps its first value";

    EXPECT_EQ(GameCvars::Find("Volume"), nullptr) << "names are compared exactly";
    EXPECT_EQ(GameCvars::Find(""), nullptr);
    EXPECT_EQ(GameCvars::Find(nullptr), nullptr);
    EXPECT_FALSE(GameCvars::SetString(nullptr, "1"));
}

TEST_F(GameCvarsTest, AddAppendsANewVariableAndKeepsTheValueOfAKnownOne) {
    ASSERT_TRUE(GameCvars::Add("mod_speed", "3", 1));
    // True does not mean a record was made: `sensitivity` already exists, so the "9" is dropped
    // and its "5" stays.
    ASSERT_TRUE(GameCvars::Add("sensitivity", "9", 0));
    EXPECT_FALSE(GameCvars::Add("", "1", 0));
    EXPECT_FALSE(GameCvars::Add(nullptr, "1", 0));

    EXPECT_EQ(Names().back(), "mod_speed");
    EXPECT_EQ(Names().size(), Standin::Cvars::GameOwn().size() + 1);
    EXPECT_STREQ(GameCvars::StringOf(GameCvars::Find("mod_speed")), "3");
    EXPECT_STREQ(GameCvars::StringOf(GameCvars::Find("sensitivity")), "5");
    // Added after the checks on `back()` and `size()`, which count on `mod_speed` being the only
    // new record.
    ASSERT_TRUE(GameCvars::Add("mod_empty", nullptr, 0));
    EXPECT_STREQ(GameCvars::StringOf(GameCvars::Find("mod_empty")), "");
}

TEST_F(GameCvarsTest, WithoutTheConsoleNothingIsFoundOrAdded) {
    *image.At<void*>(Standin::kGameConsolePointerAddress) = nullptr;
    // `Located` does not depend on the console pointer, so it stays true while `Console` returns
    // null.
    EXPECT_TRUE(GameCvars::Located());
    EXPECT_EQ(GameCvars::Console(), nullptr);
    EXPECT_EQ(GameCvars::Find("volume"), nullptr);
    EXPECT_FALSE(GameCvars::Add("mod_speed", "3", 0));
    EXPECT_EQ(GameCvars::Count(), 0u);
    EXPECT_EQ(GameCvars::At(0), nullptr);
}

TEST_F(GameCvarsTest, TheWalkStopsAtAnUnreadableRecordAndAfterItsLimit) {
    // A record whose next points into a page that is gone: the walk ends before it.
    void* pages = mmap(nullptr, 0x2000, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1,
                       0);
    ASSERT_NE(pages, MAP_FAILED);
    // Mapping two pages and dropping the second leaves a known hole right behind the first.
    munmap(static_cast<uint8_t*>(pages) + 0x1000, 0x1000);
    // Taken while the list is still intact, since it supplies the expected count and order for
    // both damaged lists below.
    const std::vector<Standin::GameCvar*> list = Standin::Cvars::List(image);
    Standin::GameCvar* last = list.back();
    // The record straddling the page's end has its first bytes readable, not all 28.
    last->next = reinterpret_cast<Standin::GameCvar*>(static_cast<uint8_t*>(pages) + 0x1000 - 8);
    EXPECT_EQ(GameCvars::Count(), list.size());
    EXPECT_EQ(GameCvars::At(list.size()), nullptr);

    // A list longer than the limit: here one that loops back on itself.
    last->next = list.front();
    // The looped list has no end, so only the limit stops the count. Indexes wrap round it: in a
    // list of 5 records, index 7 would be `list[2]`.
    EXPECT_EQ(GameCvars::Count(), GameCvars::kMaxWalk);
    EXPECT_EQ(GameCvars::At(GameCvars::kMaxWalk), nullptr);
    EXPECT_EQ(static_cast<const void*>(GameCvars::At(GameCvars::kMaxWalk - 1)),
              list[(GameCvars::kMaxWalk - 1) % list.size()]);
    // Ends the list at its old last record again, so the loop does not outlive this test's checks.
    last->next = nullptr;
    munmap(pages, 0x1000);
}

TEST_F(GameCvarsTest, ConfigWriteWritesTheArchivedVariablesIntoTheGameFolder) {
    Standin::GameFolder folder(VESTREL_LIBRARY_PATH);
    ASSERT_TRUE(folder.Ok());
    // Returns 0 as nothing is written, yet the call itself is still recorded, hence the count of
    // 1.
    EXPECT_EQ(Standin::Cvars::WriteConfig(image, 7, 0x11, 0x22), 0u) << "no folder yet";
    EXPECT_EQ(LastWrite().count, 1u);

    Standin::Cvars::SetGameFolder(folder.Folder());
    // The quotes inside the value test the writer: it drops them, so the quoted value in the file
    // reads `Ada the Quick`.
    GameCvars::SetString(GameCvars::Find("name"), "Ada \"the\" Quick");
    EXPECT_EQ(Standin::Cvars::WriteConfig(image, 7, 0x11, 0x22), 1u);
    EXPECT_EQ(LastWrite().edx, 7u);
    EXPECT_EQ(LastWrite().a, 0x11u);
    EXPECT_EQ(LastWrite().b, 0x22u);
    // A missing file reads as empty text here and fails the comparison.
    EXPECT_EQ(Standin::GameFolder::ReadFile(folder.Folder() + "/Morvanth.cfg").value_or(""),
              "// written by Morvanth\r\n"
              "set name \"Ada the Quick\"\r\n"
              "set sensitivity \"5\"\r\n"
              "set volume \"0.8\"\r\n"
              "set r_gamma \"1\"\r\n");
}

TEST_F(GameCvarsTest, AConsoleLineNamingAVariableSetsIt) {
    const char* set[] = {"volume", "0.3"};
    const char* ask[] = {"volume"};
    const char* other[] = {"no_such", "1"};
    EXPECT_TRUE(Standin::Cvars::ExecuteLine(&console, 2, set));
    EXPECT_EQ(Standin::Cvars::ValueOf(image, "volume"), "0.3");
    // A name without a value counts as handled but changes nothing; only a name that matches no
    // variable returns false.
    EXPECT_TRUE(Standin::Cvars::ExecuteLine(&console, 1, ask));
    EXPECT_EQ(Standin::Cvars::ValueOf(image, "volume"), "0.3");
    EXPECT_FALSE(Standin::Cvars::ExecuteLine(&console, 2, other));
}

}  // namespace
