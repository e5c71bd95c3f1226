// The lines of enabled.cfg: which lines switch a mod, which are skipped, and the exact bytes
// written back.
#include <gtest/gtest.h>

#include <string>

#include "modhost/ModSwitchesText.h"

namespace {

using ModSwitches::Map;

const std::string kHeader =
    "# Which mods are switched on. A mod that is not named here is on.\r\n"
    "# Written by Vestrel; safe to edit by hand while the game is not running.\r\n";

TEST(SwitchesText, LinesGiveTheMap) {
    const struct {
        const char* text;
        Map expected;
    } cases[] = {
        {"", {}},
        {"#alpha 0\n", {}},                            // a comment only: every mod stays on
        {"  # alpha 0\n", {}},                         // a comment after blanks
        {"alpha     0\n", {{"alpha", false}}},         // several blanks
        {"alpha\t \t0\n", {{"alpha", false}}},         // tabs and blanks
        {"alpha 1\n", {{"alpha", true}}},
        {"alpha 00\n", {}},
        {"alpha off\n", {}},
        {"alpha\n", {}},                               // nothing after the id
        {"alpha \n", {}},
        {"alpha 0 extra\n", {}},
        {"alpha 0\nalpha 1\n", {{"alpha", true}}},     // the later line wins
        {"alpha 1\nalpha 0", {{"alpha", false}}},      // the last line has no line end
        {"alpha 0\r\nbeta 1\r\n", {{"alpha", false}, {"beta", true}}},
        {" \t alpha 0 \t\r\n", {{"alpha", false}}},
        {"alpha\r 0\n", {{"alpha", false}}},           // the key is cut again
        {"Alpha 0\nalpha 1\n", {{"Alpha", false}, {"alpha", true}}},  // compared by bytes
        {"NOT.a valid-ID! 0\n", {}},                   // split at the first blank: "valid-ID! 0"
        {"not_installed.x 0\n", {{"not_installed.x", false}}},
        {"alpha 0\n\n\r\n  \nbeta 0\n", {{"alpha", false}, {"beta", false}}},
        {"alpha 0\rbeta 1\n", {}},                     // a lone CR ends no line
        // Notepad's byte-order mark is not part of the first id, nor hides a comment.
        {"\xEF\xBB\xBF" "alpha 0\r\nbeta 0\r\n", {{"alpha", false}, {"beta", false}}},
        {"\xEF\xBB\xBF# alpha 0\r\nbeta 0\r\n", {{"beta", false}}},
        {"beta 0\r\n\xEF\xBB\xBF" "alpha 0\r\n", {{"beta", false}, {"\xEF\xBB\xBF" "alpha", false}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModSwitches::Parse(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(SwitchesText, AMalformedLineCostsNoOtherLine) {
    const Map parsed = ModSwitches::Parse("alpha 0\ngarbage\nbeta maybe\n\tgamma\t0\n");
    EXPECT_EQ(parsed, (Map{{"alpha", false}, {"gamma", false}}));
}

TEST(SwitchesText, WrittenInIdOrderWithCrLf) {
    EXPECT_EQ(ModSwitches::Format({}), kHeader);
    const Map switches = {{"zeta", true}, {"alpha", false}, {"Beta", true}};
    const std::string written = ModSwitches::Format(switches);
    EXPECT_EQ(written, kHeader + "Beta 1\r\nalpha 0\r\nzeta 1\r\n");
    EXPECT_EQ(ModSwitches::Parse(written), switches);
}

TEST(SwitchesText, TrimBlanksCutsBlanksTabsAndCarriageReturnsAtBothEnds) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {" \t\r", ""},
        {" \t\ralpha 0\r\t ", "alpha 0"},
        {"a \t b", "a \t b"},
        {"\nalpha\n", "\nalpha\n"},  // line ends other than CR are not blanks
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModSwitches::TrimBlanks(c.text), c.expected) << '"' << c.text << '"';
    }
}

}  // namespace
