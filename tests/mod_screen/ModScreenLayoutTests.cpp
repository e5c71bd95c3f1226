// The mod screen's layout on its own: wrapping text into lines by a measure, the tile under a
// point on a page, and each state's word and colour.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "mod_screen/ModScreenLayout.h"

namespace {

namespace Layout = ModScreenLayout;

// Checks pure functions against fixed expected values, with no fixture, device or font. Each
// WrapCase row feeds one run of the wrapping test, which supplies its own fixed-width measure, so
// the expected lines follow from character counts alone. The other two tests call the layout
// directly for tile hits, page counts and state looks.
struct WrapCase {
    const char* name;
    std::string text;
    float width;  // each character measures 10
    // The most lines returned; text beyond them is dropped, so "abcdefgh" at width 30 with limit 2
    // loses "gh".
    size_t limit;
    std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures.
void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }

class Wrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, BreaksAtTheLastBlankOrInsideAWord) {
    const WrapCase& c = GetParam();
    const auto measure = [](const std::string& line) { return 10.0f * line.size(); };
    EXPECT_EQ(Layout::Wrap(c.text, c.width, c.limit, measure), c.lines);
}

// A line exactly as wide as the limit fits: seven characters measure 70. At 60 the break falls on
// the blank, which neither line keeps. Each name becomes part of a test name, so it must be
// unique, with letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(
    Table, Wrap,
    ::testing::Values(
        WrapCase{"FitsOnOneLine", "abc def", 70, 3, {"abc def"}},
        WrapCase{"BreaksAtTheBlank", "abc def", 60, 3, {"abc", "def"}},
        WrapCase{"BreaksAtTheLastBlank", "ab cd efgh", 70, 3, {"ab cd", "efgh"}},
        WrapCase{"AWordTooLongBreaksInside", "abcdefgh", 30, 5, {"abc", "def", "gh"}},
        WrapCase{"StopsAtTheLimit", "abcdefgh", 30, 2, {"abc", "def"}},
        WrapCase{"ALineFeedEndsALine", "ab\ncd", 100, 3, {"ab", "cd"}},
        WrapCase{"TwoLineFeedsLeaveAnEmptyLine", "ab\n\ncd", 100, 3, {"ab", "", "cd"}},
        WrapCase{"NothingForAnEmptyText", "", 100, 3, {}},
        WrapCase{"ACharacterWiderThanTheLineStillShows", "ab", 5, 3, {"a", "b"}},
        WrapCase{"NoLimitNoLines", "abc", 100, 0, {}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(ModScreenLayout, TilesAreHitOnTheSelectedPageOnly) {
    // First page of seven: tile 5 at (280, 226), second page only its first tile exists.
    EXPECT_EQ(Layout::TileAt(280, 226, 0, 7), 5);
    EXPECT_EQ(Layout::TileAt(376, 226, 0, 7), -1);  // right edge is outside
    EXPECT_EQ(Layout::TileAt(279.5f, 226, 0, 7), -1);
    EXPECT_EQ(Layout::TileAt(40, 88, 6, 7), 6);
    // The second tile of page two would be index 7, past the last of seven mods.
    EXPECT_EQ(Layout::TileAt(160, 88, 6, 7), -1);
    EXPECT_EQ(Layout::TileAt(40, 88, 0, 0), -1);
    // Pages round up: six tiles fill one, and a seventh starts another.
    EXPECT_EQ(Layout::PageCount(7), 2);
    EXPECT_EQ(Layout::PageCount(6), 1);
    EXPECT_EQ(Layout::PageCount(0), 0);
}

TEST(ModScreenLayout, EachStateHasItsWordAndColour) {
    const std::pair<ModState, Layout::StateLook> table[] = {
        {ModState::Off, {"OFF", 0xFF909098}},          {ModState::Loaded, {"LOADED", 0xFF80E080}},
        {ModState::Files, {"FILES", 0xFF80C0E0}},      {ModState::Failed, {"FAILED", 0xFFE06060}},
        {ModState::Restart, {"RESTART", 0xFFE0C060}},
    };
    for (const auto& [state, look] : table) {
        // Compares the characters; EXPECT_EQ on C strings would compare pointers.
        EXPECT_STREQ(Layout::Look(state).word, look.word);
        EXPECT_EQ(Layout::Look(state).colour, look.colour);
    }
}

}  // namespace
