// The game's frame over its level reads the level's records as they stand: each entity thinks
// through its own think pointer (the player's walks him along the walk, through his state
// routine, Player_AdjustMove and the step at their addresses), the player touches what stands
// near him through its touch pointer, a monster's touch kills him through his kill pointer (and the monster goes),
// a cell or a box put in his way turns him back, a hidden entity is not drawn, the room's
// lights and the player's own light reach the scene.
#include <gtest/gtest.h>

#include "standin/image/GameAddresses.h"
#include "standin/world/level/Level.h"
#include "standin/world/level/LevelFrame.h"
#include "standin/world/player/PlayerRoutines.h"
#include "standin/world/player/PlayerWalk.h"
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
    int32_t Room() const { return Level::Object(image)->currentRoom->number; }
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) LevelFrame::Play(image);
    }
    int32_t Lives() const { return *image.At<int32_t>(kLivesAddress); }

    GameEntity* player = nullptr;
};

// What a test puts in an entity's routine pointers hears the game's calls.
struct Heard {
    int32_t thinks = 0;
    int32_t touches = 0;
    GameEntity* entity = nullptr;
    GameEntity* toucher = nullptr;
    int32_t word = -1;
};
Heard g_heard;

int32_t __attribute__((cdecl)) CountThink(GameEntity* entity) {
    ++g_heard.thinks;
    g_heard.entity = entity;
    return 0;
}

int32_t __attribute__((cdecl)) CountTouch(GameEntity* entity, GameEntity* toucher, int32_t word) {
    ++g_heard.touches;
    g_heard.entity = entity;
    g_heard.toucher = toucher;
    g_heard.word = word;
    return 0;
}

TEST_F(LevelFrames, ThePlayerWalksTheLoopThroughEveryRoom) {
    EXPECT_EQ(Room(), 11);
    Play(4);
    EXPECT_EQ(LevelFrame::Seen().steps, 4u);
    EXPECT_NEAR(player->position[0], -1.5f + 4 * LevelFrame::kStep, 1e-4);
    EXPECT_EQ(PlayerGame::Seen().states[0], 4u) << "his think ran the on-foot state";
    EXPECT_EQ(PlayerGame::Seen().adjusts, 4u);
    EXPECT_EQ(PlayerGame::Seen().adjusted[0], 1);
    EXPECT_EQ(PlayerGame::Seen().lastStep[0], 1);
    EXPECT_EQ(PlayerGame::Seen().lastAmount, LevelFrame::kStep);

    // Around the loop: every room of the walk in its order, and back where he started.
    std::vector<int32_t> rooms = {Room()};
    for (int frame = 0; frame < 400 && rooms.size() < 5; ++frame) {
        Play(1);
        if (Room() != rooms.back()) rooms.push_back(Room());
    }
    EXPECT_EQ(rooms, (std::vector<int32_t>{11, 12, 22, 21, 11}));
    EXPECT_EQ(LevelFrame::Seen().roomChanges, 4u);
    EXPECT_EQ(Level::Entities(image)[0], player) << "the player heads the new room's list";
}

TEST_F(LevelFrames, ACellOrABoxInHisWayTurnsHimBack) {
    Play(2);
    const float ahead = player->position[0] + LevelFrame::kStep;
    Body().cells[LevelFrame::CellRow(player->position[1])][LevelFrame::CellColumn(ahead)]
        .character = '#';
    const float before = player->position[0];
    Play(1);
    EXPECT_EQ(PlayerGame::Seen().stoppedByCell, 1u);
    EXPECT_EQ(player->position[0], before);
    Play(1);
    EXPECT_LT(player->position[0], before) << "he heads back to the point before";

    // A box just behind him now: stopped by the box.
    RoomBox& box = Body().boxes[0];
    const float x = player->position[0] - LevelFrame::kStep, y = player->position[1];
    box.values[0] = x - 0.01f;
    box.values[3] = x + 0.01f;
    box.values[1] = y - 0.1f;
    box.values[4] = y + 0.1f;
    Play(1);
    EXPECT_EQ(PlayerGame::Seen().stoppedByBox, 1u);
}

TEST_F(LevelFrames, TheFrameCallsTheRoutinesTheEntitiesHoldNow) {
    g_heard = {};
    const uintptr_t think = player->think;
    player->think = reinterpret_cast<uintptr_t>(&CountThink);
    *image.At<float>(kFrameTimeAddress) = 0.25f;
    const float x = player->position[0];
    Play(2);
    EXPECT_EQ(g_heard.thinks, 2);
    EXPECT_EQ(g_heard.entity, player);
    EXPECT_EQ(player->frameTime, 0.25f);
    EXPECT_EQ(player->position[0], x) << "the game's think did not run";
    EXPECT_EQ(PlayerGame::Seen().thinks, 0u);

    player->think = think;
    player->moveState = 1;
    Play(1);
    EXPECT_EQ(PlayerGame::Seen().states[1], 1u) << "the ladder state";
    player->moveState = 3;
    Play(1);
    EXPECT_EQ(PlayerGame::Seen().states[3], 1u) << "the pipe state";

    // An entity beside him with a touch routine hears him, hidden it does not.
    GameEntity* other = Level::Entities(image)[1];
    other->touch = reinterpret_cast<uintptr_t>(&CountTouch);
    std::copy(player->position, player->position + 3, other->position);
    other->position[0] += PlayerGame::kTouchReach / 2;
    player->moveState = 2;  // he stands still
    Play(1);
    EXPECT_EQ(g_heard.touches, 1);
    EXPECT_EQ(g_heard.entity, other);
    EXPECT_EQ(g_heard.toucher, player);
    EXPECT_EQ(g_heard.word, 0);
    other->flags |= kEntityHidden;
    Play(1);
    EXPECT_EQ(g_heard.touches, 1);
    other->flags &= ~kEntityHidden;
    player->collision = 0;
    Play(1);
    EXPECT_EQ(g_heard.touches, 1) << "without collision he touches nothing";
}

TEST_F(LevelFrames, AMonsterKillsHimThroughHisKillPointerAndHeComesBack) {
    GameEntity* monster = nullptr;
    for (GameEntity* entity : Level::Entities(image)) {
        if (entity->type == kEntityMonster) monster = entity;
    }
    ASSERT_NE(monster, nullptr);
    ASSERT_NE(monster->touch, 0u);
    std::copy(player->position, player->position + 3, monster->position);
    const int32_t lives = Lives();
    Play(1);
    EXPECT_EQ(PlayerGame::Seen().monsterTouches, 1u);
    EXPECT_EQ(PlayerGame::Seen().kills, 1u);
    EXPECT_EQ(PlayerGame::Seen().lastKill, 1);
    EXPECT_EQ(player->stateFlags & 3u, 3u);
    EXPECT_EQ(Lives(), lives - 1);
    EXPECT_NE(monster->flags & kEntityHidden, 0u) << "the monster is gone";

    const float x = player->position[0];
    Play(static_cast<int>(PlayerGame::kReviveFrames) - 1);
    EXPECT_EQ(player->position[0], x);
    EXPECT_NE(player->stateFlags & kEntityDead, 0u);
    Play(1);
    EXPECT_EQ(player->stateFlags, 0u);
    EXPECT_EQ(LevelFrame::Seen().revives, 1u);

    // With no lives left he stays dead.
    *image.At<int32_t>(kLivesAddress) = 0;
    reinterpret_cast<EntityKill>(player->kill)(player, 7);
    EXPECT_EQ(PlayerGame::Seen().lastKill, 7);
    Play(static_cast<int>(PlayerGame::kReviveFrames) * 2);
    EXPECT_NE(player->stateFlags & kEntityDead, 0u);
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
