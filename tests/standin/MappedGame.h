// The fixture every test of a game routine starts from: the game image mapped at its
// preferred base for the test, unmapped after it.
#pragma once

#include <gtest/gtest.h>

#include "GameImage.h"

class MappedGame : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(image.Map()) << image.Error(); }

    Standin::GameImage image;
};
