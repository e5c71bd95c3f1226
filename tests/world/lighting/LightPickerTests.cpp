// The picker's choice among a room's lights, on records in the test's memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "world/world/LightPicker.h"

namespace {

RoomLight At(float x, float y, float radius) {
    RoomLight light{};
    light.position[0] = x;
    light.position[1] = y;
    light.radius = radius;
    return light;
}

std::vector<int32_t> Picked(const std::vector<RoomLight>& lights, float x, float y) {
    LightPicker::Kept kept[LightPicker::kKept];
    const int32_t taken =
        LightPicker::Pick(lights.data(), static_cast<int32_t>(lights.size()), x, y, kept);
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < taken; ++i) indices.push_back(kept[i].index);
    return indices;
}

TEST(LightPicker, ThePlayerStandingOnALightKeepsItWithScoreMinusItsRadius) {
    std::vector<RoomLight> lights;
    for (int i = 0; i < 20; ++i) lights.push_back(At(-1.9f + 0.2f * i, 1.0f, 0.05f));
    lights[7] = At(1.5f, -1.2f, 0.5f);  // far from the others, under the player
    EXPECT_EQ(LightPicker::Score(lights[7], 1.5f, -1.2f), -0.5f);
    const std::vector<int32_t> kept = Picked(lights, 1.5f, -1.2f);
    ASSERT_EQ(kept.size(), 16u);
    EXPECT_NE(std::find(kept.begin(), kept.end(), 7), kept.end());
}

TEST(LightPicker, TheNearestSixteenAreKeptInKeptSlotOrder) {
    // Lights 0..19 at x = i; the player at x = 19.5 is nearest the last ones.
    std::vector<RoomLight> lights;
    for (int i = 0; i < 20; ++i) lights.push_back(At(static_cast<float>(i), 0, 0));
    // The first 16 fill the slots; 16..19 replace the farthest kept (0, 1, 2, 3) in turn.
    EXPECT_EQ(Picked(lights, 19.5f, 0),
              (std::vector<int32_t>{16, 17, 18, 19, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST(LightPicker, OnEqualScoresTheLightAlreadyKeptStays) {
    // Sixteen lights, the farthest two (14 and 15) at the same distance, then a light as far as
    // they are: it replaces neither. Then one nearer replaces the first of the two.
    std::vector<RoomLight> lights;
    for (int i = 0; i < 14; ++i) lights.push_back(At(0.1f * i, 0, 0));
    lights.push_back(At(3.0f, 0, 0));
    lights.push_back(At(-3.0f, 0, 0));
    lights.push_back(At(0, 3.0f, 0));
    std::vector<int32_t> kept = Picked(lights, 0, 0);
    EXPECT_EQ(kept[14], 14);
    EXPECT_EQ(kept[15], 15);
    lights.push_back(At(2.0f, 0, 0));
    kept = Picked(lights, 0, 0);
    EXPECT_EQ(kept[14], 17) << "the first of the largest scores goes";
    EXPECT_EQ(kept[15], 15);
}

TEST(LightPicker, AFewLightsAreAllKept) {
    const std::vector<RoomLight> lights = {At(0, 0, 0), At(1, 1, 0), At(2, 2, 0)};
    EXPECT_EQ(Picked(lights, 5, 5), (std::vector<int32_t>{0, 1, 2}));
}

}  // namespace
