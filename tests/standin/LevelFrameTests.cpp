// The game's frame over its level reads the level's records as they stand: a cell or a box
// put in the player's way stops him, a hidden entity is not drawn, the room's lights and the
// player's own light reach the scene.
#include <gtest/gtest.h>

#include "standin/world/Level.h"
#include "standin/world/LevelFrame.h"
#include "MappedGame.h"

namespace {

using namespace Standin;

class LevelFrames : public MappedGame {
protected:
    void SetUp() override {
        MappedGame::SetUp();
        ASSERT_TRUE(Level::Load(image, "levels/one.lvl"));
        player = Level::Run(image)->player;
        ASSERT_NE(player, nullptr);
    }
    RoomBody& Body() const { return Level::Object(image)->currentRoom->body; }
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) LevelFrame::Play(image);
    }

    GameEntity* player = nullptr;
};

TEST_F(LevelFrames, ThePlayerWalksUntilACellOrABoxStandsInTheWay) {
    const float startX = player->position[0];
    Play(4);
    EXPECT_EQ(LevelFrame::Seen().steps, 4u);
    EXPECT_NEAR(player->position[0], startX + 4 * LevelFrame::kStep, 1e-4);
    EXPECT_EQ(LevelFrame::Seen().room, Level::kStartRoomNumber);

    // A wall cell just ahead: he turns back.
    const float ahead = player->position[0] + LevelFrame::kStep;
    Body().cells[LevelFrame::CellRow(player->position[1])][LevelFrame::CellColumn(ahead)]
        .character = '#';
    const float before = player->position[0];
    Play(1);
    EXPECT_EQ(LevelFrame::Seen().stoppedByCell, 1u);
    EXPECT_EQ(player->position[0], before);
    Play(1);
    EXPECT_LT(player->position[0], before);

    // A box just behind him now: stopped by the box.
    RoomBox& box = Body().boxes[0];
    const float x = player->position[0] - LevelFrame::kStep, y = player->position[1];
    box.values[0] = x - 0.01f;
    box.values[3] = x + 0.01f;
    box.values[1] = y - 0.1f;
    box.values[4] = y + 0.1f;
    Play(1);
    EXPECT_EQ(LevelFrame::Seen().stoppedByBox, 1u);
}

TEST_F(LevelFrames, HiddenEntitiesAreNotDrawnAndLightsReachTheScene) {
    Play(1);
    const int32_t entities = static_cast<int32_t>(Level::Entities(image).size());
    EXPECT_EQ(LevelFrame::Seen().drawn, entities);
    EXPECT_EQ(LevelFrame::Seen().sceneLights, 16);  // room 11 has 20
    EXPECT_EQ(LevelFrame::Seen().addedLights, 0);

    Level::Entities(image)[1]->flags |= kEntityHidden;
    player->flags |= kEntityOwnLight;
    player->lightRadius = 2.5f;
    Play(1);
    EXPECT_EQ(LevelFrame::Seen().drawn, entities - 1);
    EXPECT_EQ(LevelFrame::Seen().hidden, 1);
    EXPECT_EQ(LevelFrame::Seen().addedLights, 1);
    EXPECT_EQ(Level::Scene(image)->lights[16].radius, 2.5f);

    Body().lightCount = 5;  // what the room holds is what the scene takes
    Play(1);
    EXPECT_EQ(LevelFrame::Seen().sceneLights, 5);
}

TEST_F(LevelFrames, NoLevelNoFrame) {
    Level::Free(image);
    Play(3);
    EXPECT_EQ(LevelFrame::Seen().frames, 0u);
}

}  // namespace
