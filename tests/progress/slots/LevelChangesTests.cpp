// The level-change lines: their text and how it reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress/sav/LevelChanges.h"

namespace {

// Owns its strings, so a result stays comparable after the shared list is parsed again or cleared.
struct Change {
    std::string mod, level, name;
    int32_t value;
};

// Replaces the list all these tests share and copies out what it then holds. Parse's answer is
// dropped, so a text it refuses would return the earlier entries.
std::vector<Change> Parsed(const std::string& text) {
    LevelChanges::Parse(text.data(), text.size());
    std::vector<Change> changes;
    for (const LevelChange& c : LevelChanges::List()) changes.push_back({c.modId, c.level, c.name, c.value});
    return changes;
}

// EXPECT_EQ on two vectors compares element by element through this, so the order of the changes
// is checked as well as their contents.
bool operator==(const Change& a, const Change& b) {
    return a.mod == b.mod && a.level == b.level && a.name == b.name && a.value == b.value;
}

TEST(LevelChanges, ParseReadsEachLineOrSkipsIt) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<Change> changes;
    };
    // A line needs three tabs to count. The number is read from after the third one up to the
    // first character that cannot belong to it, so "9\t8" gives 9, and no digits at all give 0.
    const Case cases[] = {
        {"value stops at letters", "m\tl\tn\t12abc\n", {{"m", "l", "n", 12}}},
        {"two tabs are skipped", "m\tl\t12\n", {}},
        {"last line without a feed", "m\tl\tn\t1\nm\tl\to\t-7", {{"m", "l", "n", 1}, {"m", "l", "o", -7}}},
        {"empty lines", "\n\nm\tl\tn\t3\n\n", {{"m", "l", "n", 3}}},
        {"white space and sign", "m\tl\tn\t  +42\n", {{"m", "l", "n", 42}}},
        {"no digit", "m\tl\tn\tx\n", {{"m", "l", "n", 0}}},
        {"empty texts", "\t\t\t5\n", {{"", "", "", 5}}},
        {"tab in the value part", "m\tl\tn\t9\t8\n", {{"m", "l", "n", 9}}},
        {"past the int's range", "m\tl\tn\t99999999999\n", {{"m", "l", "n", INT32_MAX}}},
        {"a carriage return ends the value", "m\tl\tn\t4\r\n", {{"m", "l", "n", 4}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Parsed(c.text), c.changes) << c.what;
}

TEST(LevelChanges, ParseEmptiesTheListFirst) {
    LevelChanges::Clear();
    LevelChanges::Remember("m", "l", "n", 1);
    EXPECT_TRUE(Parsed("").empty());
}

// Long texts are written whole, so they read back whole.
TEST(LevelChanges, TextReadsBackWholeWhateverItsLength) {
    LevelChanges::Clear();
    const std::string longLevel(2000, 'L');
    LevelChanges::Remember("mod", longLevel.c_str(), "n", -5);
    LevelChanges::Remember("mod", "short", "m", INT32_MIN);
    LevelChanges::Remember("other", "short", "m", 3);
    LevelChanges::Remember("mod", "short", "m", 8);  // the same change: its value, its place
    const std::string text = LevelChanges::Text();
    // The third change overwrote INT32_MIN in place, so 8 stands second, ahead of the other mod's
    // entry.
    EXPECT_EQ(Parsed(text), (std::vector<Change>{
                                {"mod", longLevel, "n", -5}, {"mod", "short", "m", 8}, {"other", "short", "m", 3}}));
}

TEST(LevelChanges, AModsChangesAreCountedDroppedAndIndexedApart) {
    LevelChanges::Clear();
    LevelChanges::Remember("a", "l", "n", 1);
    LevelChanges::Remember("b", "l", "n", 2);
    LevelChanges::Remember("a", "l", "o", 3);
    EXPECT_EQ(LevelChanges::CountOf("a"), 2);
    // The index runs over the mod's own changes only: index 1 is the third entry of the list, past
    // b's.
    ASSERT_NE(LevelChanges::NthOf("a", 1), nullptr);
    EXPECT_EQ(LevelChanges::NthOf("a", 1)->value, 3);
    EXPECT_EQ(LevelChanges::NthOf("a", 2), nullptr);
    EXPECT_EQ(LevelChanges::NthOf("a", -1), nullptr);
    EXPECT_TRUE(LevelChanges::Drop("a", "l", "n"));
    EXPECT_FALSE(LevelChanges::Drop("a", "l", "n"));
    // b's change has the same level and name, so only the mod tells it from the dropped one.
    ASSERT_NE(LevelChanges::Find("b", "l", "n"), nullptr);
    EXPECT_EQ(LevelChanges::CountOf("a"), 1);
}

// A tab parts the fields and a line feed ends the line, so a text holding either would read back
// differently.
TEST(LevelChanges, ATabOrALineFeedDoesNotFitALine) {
    EXPECT_TRUE(LevelChanges::FitsALine("level 1"));
    EXPECT_FALSE(LevelChanges::FitsALine("a\tb"));
    EXPECT_FALSE(LevelChanges::FitsALine("a\nb"));
}

// A text past what a save holds leaves the list as it was, whatever it holds.
TEST(LevelChanges, ATextPastTheBoundLeavesTheList) {
    Parsed("m\tl\tn\t5\n");
    std::string huge;
    while (huge.size() <= LevelChanges::kMaxText) huge += "\t\t\t0\n";
    EXPECT_FALSE(LevelChanges::Parse(huge.data(), huge.size()));
    ASSERT_EQ(LevelChanges::List().size(), 1u);
    EXPECT_EQ(LevelChanges::List()[0].value, 5);
    huge.resize(LevelChanges::kMaxText);
    EXPECT_TRUE(LevelChanges::Parse(huge.data(), huge.size()));
    // Each unit is 5 bytes, and identical lines each stay an entry here, whereas Remember merges
    // them. One or two bytes left over are tabs only, too few to make a line.
    EXPECT_EQ(LevelChanges::List().size(), LevelChanges::kMaxText / 5);
    LevelChanges::Clear();
}

}  // namespace
