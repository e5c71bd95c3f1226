// The name-and-cell text, case by case.
#include <gtest/gtest.h>

#include <string>

#include "world/monsters/CellName.h"

namespace {

TEST(CellName, TheLastTwoNumbersAreTheCellOtherwiseTheWholeTextIsTheName) {
    struct Case {
        std::string text;
        std::string name;
        int32_t cx, cy;
    };
    // Both long texts overrun a name of 63 characters. The second has 60 + 4 = 64 and is cut to 63
    // before a cell is looked for: what is left ends in "_1_", so its last number is gone and no
    // cell is found.
    const std::string longName(70, 'a');
    const std::string longWithCell = std::string(60, 'b') + "_1_2";
    // Leading zeros are read as decimal, so 007_08 is the cell 7,8.
    const Case cases[] = {
        {"spider_15_7", "spider", 15, 7},
        {"spider", "spider", -1, -1},
        {"j_skull_3_4", "j_skull", 3, 4},
        {"j_skull", "j_skull", -1, -1},
        {"spider_15", "spider_15", -1, -1},
        {"spider_x_7", "spider_x_7", -1, -1},
        {"spider_15_", "spider_15_", -1, -1},
        {"spider__7", "spider__7", -1, -1},
        {"_15_7", "", 15, 7},
        {"15_7", "15_7", -1, -1},
        {"a_b_007_08", "a_b", 7, 8},
        {longName, std::string(63, 'a'), -1, -1},
        {longWithCell, std::string(60, 'b') + "_1_", -1, -1},
    };
    for (const Case& c : cases) {
        char name[Monsters::kCellNameSpan];
        // Starting from 0 shows that the parser itself writes the -1 of a text without a cell.
        int32_t cx = 0, cy = 0;
        ASSERT_TRUE(Monsters::ParseCellName(c.text.c_str(), name, cx, cy)) << c.text;
        EXPECT_EQ(name, c.name) << c.text;
        EXPECT_EQ(cx, c.cx) << c.text;
        EXPECT_EQ(cy, c.cy) << c.text;
    }
    char name[Monsters::kCellNameSpan];
    int32_t cx = 0, cy = 0;
    EXPECT_FALSE(Monsters::ParseCellName(nullptr, name, cx, cy));
    EXPECT_FALSE(Monsters::ParseCellName("", name, cx, cy));
}

}  // namespace
