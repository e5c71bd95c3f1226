// The fixture every test of a game routine starts from: the game image mapped at its
// preferred base for the test, unmapped after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "standin/image/GameImage.h"

// "" when now holds what before held; else the first difference, "0x<game address> holds
// <byte>, mapped as <byte>", counting game addresses from start.
inline std::string FirstDifference(const std::vector<uint8_t>& now,
                                   const std::vector<uint8_t>& before, uint32_t start) {
    for (size_t i = 0; i < now.size() && i < before.size(); ++i) {
        if (now[i] == before[i]) continue;
        char text[80];
        std::snprintf(text, sizeof text, "0x%08X holds %02X, mapped as %02X",
                      static_cast<unsigned>(start + i), now[i], before[i]);
        return text;
    }
    return now.size() == before.size() ? "" : "the sizes differ";
}

class MappedGame : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(image.Map()) << image.Error(); }

    Standin::GameImage image;
};
