// Parsing skip.txt: trailing CRs and blanks go, nothing else is trimmed, names are exact.
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "core/log/Log.h"
#include "core/mods/SkipList.h"

namespace {

// Each test feeds text to SkipList::FromText and judges the result through Has and Size, or
// through the warnings written to a log in a temporary folder. The log tests open the log before
// parsing, since the warnings come from the parse itself, and close it before reading the file
// back.
TEST(SkipListText, TrimsOnlyTrailingCarriageReturnsAndBlanks) {
    const SkipList list = SkipList::FromText(
        "render\r  \n"
        " camera\n"
        "Sound\n"
        "player\t\n"
        "\r\n"
        "   \n"
        "hud \r\r\n"
        "block_expression\n"
        "not_a_capability\n"
        "# world\n"
        "stage");
    const struct {
        const char* name;
        bool skipped;
    } cases[] = {
        {"render", true},     {"camera", false},          {" camera", true},
        {"sound", false},     {"Sound", true},            {"player", false},
        {"player\t", true},   {"hud", true},              {"block_expression", true},
        {"not_a_capability", true}, {"world", false},     {"# world", true},
        {"stage", true},      {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list.Has(c.name), c.skipped) << "'" << c.name << "'";
    }
    // Eleven lines go in; "\r" and the line of three blanks trim to nothing, leaving nine names.
    // The tab after "player" is not trimmed, so it remains part of that name.
    EXPECT_EQ(list.Size(), 9u);
}

TEST(SkipListText, EveryNonEmptyLineIsLoggedAlsoRepeats) {
    TestFiles::Folder folder;
    ASSERT_TRUE(Log::Open(folder.WideFile("torve.log")));
    // The list itself is dropped, as only the warnings matter here.
    SkipList::FromText("render\r\nrender\n\nmonsters \n");
    Log::Close();

    const std::string log = TestFiles::Read(folder.File("torve.log"));
    size_t count = 0;
    // Each further search starts one character after the last hit, so the same warning is not
    // counted twice and the loop ends.
    for (size_t at = log.find("'render' is named in skip.txt and is not installed");
         at != std::string::npos;
         at = log.find("'render' is named in skip.txt", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 2u);
    EXPECT_NE(log.find("[WARN ] 'monsters' is named in skip.txt and is not installed\r\n"),
              std::string::npos);
    // An empty name would be logged as two adjacent quotes, so this shows that the blank line gave
    // no warning.
    EXPECT_EQ(log.find("''"), std::string::npos);
}

TEST(SkipListText, EmptyTextSkipsNothing) {
    EXPECT_EQ(SkipList::FromText("").Size(), 0u);
    EXPECT_EQ(SkipList::FromText("\n\r\n  \r\n").Size(), 0u);
}

TEST(SkipListText, ALeadingByteOrderMarkIsNotPartOfTheFirstName) {
    TestFiles::Folder folder;
    ASSERT_TRUE(Log::Open(folder.WideFile("torve.log")));
    const SkipList list = SkipList::FromText("\xEF\xBB\xBFrender\r\nshader\r\n");
    Log::Close();
    EXPECT_TRUE(list.Has("render"));
    EXPECT_TRUE(list.Has("shader"));
    EXPECT_EQ(list.Size(), 2u);
    const std::string log = TestFiles::Read(folder.File("torve.log"));
    EXPECT_NE(log.find("[WARN ] 'render' is named in skip.txt and is not installed\r\n"),
              std::string::npos);
}

}  // namespace
