// An entity's own light read and changed, and put back at unload on that entity only while it
// is still in the room's list, whatever index it has come to.
#include "LightingFixture.h"

namespace {

using EntityLights = Lighting;

// Only the switch, x and radius vary; colour, value, y and z are fixed. A test can therefore tell
// a written light from the ones LightUp lays down, whose first colour is 1 and radius 1.
EntityLightRecord LightRecord(int32_t on, float x, float radius) {
    EntityLightRecord record{};
    record.size = sizeof record;
    record.on = on;
    record.colour[0] = 0.1f;
    record.colour[1] = 0.2f;
    record.colour[2] = 0.3f;
    record.value = 0.4f;
    record.radius = radius;
    record.position[0] = x;
    record.position[1] = 0.6f;
    record.position[2] = 0.7f;
    return record;
}

// Entity i's light at x = i, radius 1, on for the even ones.
void LightUp(FakeLevel& game) {
    for (size_t i = 0; i < game.entities.size(); ++i) {
        GameEntity& entity = game.entities[i];
        entity.lightPosition[0] = static_cast<float>(i);
        entity.lightColour[0] = 1.0f;
        entity.lightRadius = 1.0f;
        // 0x80 is a bit besides the light's switch, set on every entity so that a test sees when a
        // change or a restore disturbs the rest of the flags.
        entity.flags = 0x80 | (i % 2 == 0 ? kEntityOwnLight : 0);
    }
}

// Entities are 0 to 2, so index 3 is the first past the end. A place that does not exist goes with
// code 1, an unusable argument with code 2, and a bad handle with 0 and no text.
TEST_F(EntityLights, EachOperationRefusesWhatItCannotUse) {
    game->Chain(3, 0);
    const EntityLightRecord good = LightRecord(1, 0, 1);
    EntityLightRecord shortRecord = good;
    // The size alone makes this record unusable; its other fields are those of the good one.
    shortRecord.size = 39;
    EntityLightRecord out{};
    out.size = sizeof out;
    ExpectRefused(mod, {
        {"no such entity", 1, "room 1 has no entity 3",
         [&] { return table.GetEntityLight(mod, 1, 3, &out); }},
        {"a room that is not current", 1, "room 0 has no entity 0",
         [&] { return table.GetEntityLight(mod, 0, 0, &out); }},
        {"nowhere to put it", 2, "GetEntityLight was given nowhere to put it",
         [&] { return table.GetEntityLight(mod, 1, 0, nullptr); }},
        {"set on no entity", 1, "room -1 has no entity 5",
         [&] { return table.SetEntityLight(mod, -1, 5, &good); }},
        {"set without a light", 2, "SetEntityLight was given no light to put on",
         [&] { return table.SetEntityLight(mod, 1, 0, nullptr); }},
        {"set a short light", 2, "SetEntityLight was given no light to put on",
         [&] { return table.SetEntityLight(mod, 1, 0, &shortRecord); }},
        {"bad handle", 0, "",
         [&] { return table.SetEntityLight(reinterpret_cast<ModHandle*>(&out), 1, 0, &good); }},
    });
    // LightUp is not called here, so the flags start at zero, and the good record asks for the
    // light on: a call that got through would show in them.
    EXPECT_EQ(game->entities[0].flags, 0u) << "nothing was written";
}

// Room -1 stands for the current room, which is room 1 here. Entity 1 is odd and so switched off,
// yet reading it still succeeds and reports the switch as 0.
TEST_F(EntityLights, ReadingGivesTheLightInTheRoomLightsOrderAndItsSwitch) {
    game->Chain(3, 0);
    LightUp(*game);
    EntityLightRecord out{};
    out.size = sizeof out;
    ASSERT_EQ(table.GetEntityLight(mod, -1, 2, &out), 1);
    EXPECT_EQ(out.on, 1);
    EXPECT_EQ(out.position[0], 2.0f);
    EXPECT_EQ(out.colour[0], 1.0f);
    EXPECT_EQ(out.radius, 1.0f);
    ASSERT_EQ(table.GetEntityLight(mod, 1, 1, &out), 1);
    EXPECT_EQ(out.on, 0);
}

TEST_F(EntityLights, SwitchingOffKeepsTheLightAndUnloadSwitchesItOnAgain) {
    game->Chain(3, 0);
    LightUp(*game);
    GameEntity& entity = game->entities[2];
    // The 9s must not arrive anywhere: with the switch at 0 the position and radius of the record
    // are ignored.
    const EntityLightRecord off = LightRecord(0, 9, 9);
    ASSERT_EQ(table.SetEntityLight(mod, 1, 2, &off), 1);
    EXPECT_EQ(entity.flags & kEntityOwnLight, 0u);
    EXPECT_EQ(entity.lightPosition[0], 2.0f) << "the light's bytes stay";
    // Changed between the backup and the unload, this bit would be lost if the restore wrote back
    // the whole flags word instead of the one switch bit.
    entity.flags |= 0x1000;  // the game's own change meanwhile

    RoomLighting::DropLights(*mod);
    EXPECT_EQ(entity.flags, 0x80u | kEntityOwnLight | 0x1000u) << "only the light's bit restored";
}

// Entity 1 starts switched off at x = 1 with radius 1. Switching on writes the whole light, so the
// unload has to put back the bytes as well as the switch.
TEST_F(EntityLights, SwitchingOnWritesTheLightAndUnloadPutsItBack) {
    game->Chain(3, 0);
    LightUp(*game);
    GameEntity& entity = game->entities[1];
    const EntityLightRecord on = LightRecord(1, 9, 3);
    ASSERT_EQ(table.SetEntityLight(mod, 1, 1, &on), 1);
    EXPECT_NE(entity.flags & kEntityOwnLight, 0u);
    EXPECT_EQ(entity.lightPosition[0], 9.0f);
    EXPECT_EQ(entity.lightColour[2], 0.3f);
    EXPECT_EQ(entity.lightValue, 0.4f);
    EXPECT_EQ(entity.lightRadius, 3.0f);

    RoomLighting::DropLights(*mod);
    EXPECT_EQ(entity.flags & kEntityOwnLight, 0u);
    EXPECT_EQ(entity.lightPosition[0], 1.0f);
    EXPECT_EQ(entity.lightRadius, 1.0f);
}

TEST_F(EntityLights, AnEntityThatMovedUpTheListIsPutBackItsNeighbourIsNot) {
    game->Chain(4, 0);
    LightUp(*game);
    const EntityLightRecord on = LightRecord(1, 9, 3);
    ASSERT_EQ(table.SetEntityLight(mod, 1, 2, &on), 1);
    // The list is now 0, 2, 3. A restore by the remembered index 2 would write x = 2 into entity
    // 3, so the entity itself has to be looked for.
    game->entities[0].next = &game->entities[2];  // entity 1 died: entity 2 is now index 1

    RoomLighting::DropLights(*mod);
    EXPECT_EQ(game->entities[2].lightPosition[0], 2.0f) << "the entity the change was made on";
    EXPECT_EQ(game->entities[3].lightPosition[0], 3.0f) << "now at index 2, never changed";
    EXPECT_EQ(game->entities[3].flags & kEntityOwnLight, 0u);
}

// The next room's entities take the records of the last: a backup of the room left behind is
// not put on the entity that now stands in its record, and that entity's own change is backed
// up and put back as it was.
TEST_F(EntityLights, ARoomChangeKeepsTheLastRoomsBackupOffTheNextRoomsEntity) {
    game->Chain(3, 0);
    LightUp(*game);
    GameEntity& entity = game->entities[1];
    const EntityLightRecord on = LightRecord(1, 9, 3);
    ASSERT_EQ(table.SetEntityLight(mod, 1, 1, &on), 1);

    // Room 2 comes in, its entity on the same record: its own light, switched off.
    game->MakeCurrent(2);
    uint8_t placement[4] = {};
    // The record keeps its address but gets another placement, as a new entity in the same memory
    // would. The address alone cannot show whose backup it is.
    entity.placement = reinterpret_cast<Placement*>(placement);
    entity.lightPosition[0] = 5.0f;
    entity.lightRadius = 2.0f;
    entity.flags = 0x80;
    const EntityLightRecord own = LightRecord(1, 7, 4);
    // Two backups now exist for one address: mod's from room 1 (x = 1, radius 1) and other's from
    // room 2 (x = 5, radius 2).
    ASSERT_EQ(table.SetEntityLight(other, -1, 1, &own), 1);

    // The older backup goes first, while other's change still stands. Had it been applied, x would
    // be 1 and the switch bit 0x400 cleared, instead of 7 and 0x480.
    RoomLighting::DropLights(*mod);
    EXPECT_EQ(entity.flags, 0x480u) << "room 1's backup stays off room 2's entity";
    EXPECT_EQ(entity.lightPosition[0], 7.0f);
    RoomLighting::DropLights(*other);
    EXPECT_EQ(entity.flags, 0x80u) << "its own backup, taken in room 2";
    EXPECT_EQ(entity.lightPosition[0], 5.0f);
    EXPECT_EQ(entity.lightRadius, 2.0f);
}

TEST_F(EntityLights, AnEntityGoneFromTheRoomOrALevelFreedMeanwhileIsNotWritten) {
    game->Chain(4, 0);
    LightUp(*game);
    const EntityLightRecord on = LightRecord(1, 9, 3);
    ASSERT_EQ(table.SetEntityLight(mod, 1, 3, &on), 1);
    ASSERT_EQ(table.SetEntityLight(other, 1, 1, &on), 1);
    // Entity 3 is unlinked as well as left behind by the level change. Entity 1 is not unlinked
    // here, so its backup has to be dropped on account of NextLevel alone. An x still at 9 shows
    // that no restore was written.
    game->entities[2].next = nullptr;  // entity 3 left the room
    NextLevel();

    RoomLighting::DropLights(*mod);
    RoomLighting::DropLights(*other);
    EXPECT_EQ(game->entities[3].lightPosition[0], 9.0f);
    EXPECT_EQ(game->entities[1].lightPosition[0], 9.0f) << "a stale backup is dropped";
}

}  // namespace
