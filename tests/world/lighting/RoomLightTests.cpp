// Room lights read, changed and added, the scene's copy kept in step, and what a mod's unload
// puts back: nothing into another room, nothing into another level.
#include "LightingFixture.h"

namespace {

using RoomLights = Lighting;

// Code 1 answers an index that names no light, code 2 a record that is missing, short or
// unreadable, and code 3 a room that does not exist. Room 0 has no lights because only room 1 is
// given any.
TEST_F(RoomLights, EachOperationRefusesWhatItCannotUse) {
    GiveLights(1, 4);
    const RoomLightRecord good = Record(Light(0, 0, 1, 1));
    RoomLightRecord shortRecord = good;
    // A whole record is 36 bytes, 4 of size and 32 of light, so 35 is the largest size that is
    // still too small.
    shortRecord.size = 35;
    RoomLightRecord out{};
    out.size = sizeof out;
    ExpectRefused(mod, {
        {"light past the count", 1, "room 1 has no light 4",
         [&] { return table.GetRoomLight(mod, 1, 4, &out); }},
        {"room without lights", 1, "room 0 has no light 0",
         [&] { return table.GetRoomLight(mod, 0, 0, &out); }},
        {"negative light", 1, "room -1 has no light -1",
         [&] { return table.GetRoomLight(mod, -1, -1, &out); }},
        {"nowhere to put it", 2, "GetRoomLight was given nowhere to put it",
         [&] { return table.GetRoomLight(mod, 1, 0, nullptr); }},
        {"set past the count", 1, "room 1 has no light 9",
         [&] { return table.SetRoomLight(mod, 1, 9, &good); }},
        {"set without a light", 2, "SetRoomLight was given no light to write",
         [&] { return table.SetRoomLight(mod, 1, 0, nullptr); }},
        {"set a short light", 2, "SetRoomLight was given no light to write",
         [&] { return table.SetRoomLight(mod, 1, 0, &shortRecord); }},
        {"set an unreadable light", 2, "SetRoomLight was given no light to write",
         [&] { return table.SetRoomLight(mod, 1, 0, reinterpret_cast<RoomLightRecord*>(16)); }},
        {"add to no room", 3, "there is no room 7 to light",
         [&] { return table.AddRoomLight(mod, 7, &good); }},
        {"add a short light", 2, "AddRoomLight was given no light to add",
         [&] { return table.AddRoomLight(mod, 1, &shortRecord); }},
        {"bad handle", 0, "",
         [&] { return table.SetRoomLight(reinterpret_cast<ModHandle*>(&out), 1, 0, &good); }},
    });
    EXPECT_EQ(Body(1).lightCount, 4) << "nothing was added";
    // Same compares bytes, in which 0.0 and -0.0 differ. GiveLights negates the integer index
    // before it multiplies, so light 0 has a y of plain 0 and matches.
    EXPECT_TRUE(Same(Body(1).lights[0], Light(0, 0, 0.1f, 0))) << "nothing was written";
}

// Room -1 means the current room, which the fixture's SetUp made room 1.
TEST_F(RoomLights, CountAndReadGiveTheRoomsLightsAsStored) {
    GiveLights(1, 5);
    EXPECT_EQ(table.GetRoomLightCount(mod, 1), 5);
    EXPECT_EQ(table.GetRoomLightCount(mod, -1), 5) << "the current room";
    EXPECT_EQ(table.GetRoomLightCount(mod, 0), 0);
    Body(1).lightCount = 4096;
    EXPECT_EQ(table.GetRoomLightCount(mod, 1), 0) << "a count past 4095 is not believed";
    // The true count has to be back before the read below, or light 3 would lie outside a room
    // that counts as having none.
    Body(1).lightCount = 5;
    RoomLightRecord out{};
    out.size = sizeof out;
    ASSERT_EQ(table.GetRoomLight(mod, 1, 3, &out), 1);
    EXPECT_EQ(out.size, 36u);
    // The light's 32 bytes begin at colour, straight after the size, so that address can be
    // compared as a RoomLight.
    EXPECT_TRUE(Same(*reinterpret_cast<RoomLight*>(&out.colour), Body(1).lights[3]));
}

// Up to sixteen lights all fit in the scene, and slot i is then the room's light i. That is what
// lets one index name both copies, in the change and again in the putting back.
TEST_F(RoomLights, InARoomOfSixteenAChangeShowsInTheScenesSlotAndUnloadPutsBothBack) {
    GiveLights(1, 16);
    Show(1, 16);
    // This is a copy, not a reference, because the change overwrites the array element in place.
    const RoomLight before = Body(1).lights[3];
    const RoomLightRecord changed = Record(Light(1.5f, 1.0f, 0.7f, 0.9f));
    ASSERT_EQ(table.SetRoomLight(mod, 1, 3, &changed), 1);
    EXPECT_TRUE(Same(Body(1).lights[3], *reinterpret_cast<const RoomLight*>(&changed.colour)));
    EXPECT_TRUE(Same(SceneLights()[3], Body(1).lights[3])) << "the scene shows it this frame";

    RoomLighting::DropLights(*mod);
    EXPECT_TRUE(Same(Body(1).lights[3], before));
    EXPECT_TRUE(Same(SceneLights()[3], before));
}

// With 20 lights the picker chooses which sixteen are shown, so slot 3 need not be light 3. Show
// happens to put light 3 there, and the slot must still stay as it is: the room's count decides,
// not what the slot holds.
TEST_F(RoomLights, InARoomOfMoreThanSixteenTheScenesOrderIsThePickersAndIsLeftAlone) {
    GiveLights(1, 20);
    Show(1, 16);
    const RoomLight shown = SceneLights()[3];
    const RoomLightRecord changed = Record(Light(1.5f, 1.0f, 0.7f, 0.9f));
    ASSERT_EQ(table.SetRoomLight(mod, 1, 3, &changed), 1);
    EXPECT_TRUE(Same(SceneLights()[3], shown));
}

TEST_F(RoomLights, AChangeThroughMinusOneIsPutBackIntoThatRoomNotTheRoomCurrentAtUnload) {
    GiveLights(0, 4);
    GiveLights(1, 4);
    const RoomLight before = Body(1).lights[2];
    const RoomLight other = Body(0).lights[2];
    const RoomLightRecord changed = Record(Light(1.5f, 1.0f, 0.7f, 0.9f));
    ASSERT_EQ(table.SetRoomLight(mod, -1, 2, &changed), 1);  // room 1 is current
    // From here -1 would mean room 0. The put-back reaches room 1 only if the record kept the room
    // that -1 stood for when the change was made.
    game->MakeCurrent(0);

    RoomLighting::DropLights(*mod);
    EXPECT_TRUE(Same(Body(1).lights[2], before)) << "the room the change was made in";
    EXPECT_TRUE(Same(Body(0).lights[2], other)) << "the room current at unload is not touched";
}

// A light has one record, holding its bytes from before the first change by any mod. A second
// record would hold the first mod's values, and unloading its owner would bring those back as if
// they were the level's.
TEST_F(RoomLights, OnlyTheFirstChangeIsKeptWhoeverMadeIt) {
    GiveLights(1, 4);
    const RoomLight before = Body(1).lights[1];
    const RoomLightRecord first = Record(Light(1, 1, 1, 0.2f));
    const RoomLightRecord second = Record(Light(-1, -1, 2, 0.4f));
    ASSERT_EQ(table.SetRoomLight(mod, 1, 1, &first), 1);
    ASSERT_EQ(table.SetRoomLight(other, 1, 1, &second), 1);
    ASSERT_EQ(table.SetRoomLight(mod, 1, 1, &second), 1);

    RoomLighting::DropLights(*other);
    EXPECT_TRUE(Same(Body(1).lights[1], *reinterpret_cast<const RoomLight*>(&second.colour)))
        << "the other mod's change was never recorded, so its unload puts nothing back";
    // The first mod changed the light twice, yet what returns is the level's own light, not the
    // value its second call replaced.
    RoomLighting::DropLights(*mod);
    EXPECT_TRUE(Same(Body(1).lights[1], before));
}

TEST_F(RoomLights, AnAddedLightJoinsTheSceneWhenTheSceneHoldsTheRoomAndIsDimmedAtUnload) {
    const RoomLight* original = GiveLights(1, 5);
    // The scene holds as many lights as the room, 5 and 5, so the added light's index 5 is also
    // the next free scene slot.
    Show(1, 5);
    const RoomLight added = Light(0.5f, 0.5f, 0.8f, 0.6f);
    const RoomLightRecord record = Record(added);
    ASSERT_EQ(table.AddRoomLight(mod, 1, &record), 5);
    EXPECT_EQ(mod->lastErrorCode, 0);
    // The old pointer is only compared, never read through: after an append the array must be
    // reached again through the body.
    EXPECT_NE(Body(1).lights, original) << "the game grew its array in a new block";
    EXPECT_EQ(Body(1).lightCount, 6);
    EXPECT_TRUE(Same(Body(1).lights[5], added));
    EXPECT_EQ(SceneCount(), 6);
    EXPECT_TRUE(Same(SceneLights()[5], added));

    // An added light cannot be taken out, so its radius goes to 0 in the room's array and in the
    // scene's copy, and both counts stay at 6.
    RoomLighting::DropLights(*mod);
    EXPECT_EQ(Body(1).lightCount, 6) << "the game's array cannot shrink";
    EXPECT_EQ(Body(1).lights[5].radius, 0.0f);
    EXPECT_EQ(SceneLights()[5].radius, 0.0f);
    EXPECT_EQ(Body(1).lights[4].radius, 0.1f) << "only the added light";
}

TEST_F(RoomLights, AnAddedLightStaysOutOfASceneThatDoesNotHoldTheRoomByIndex) {
    GiveLights(0, 3);
    GiveLights(1, 5);
    // The scene has 4 lights and the room 5. The new light gets index 5 in the room but would land
    // in scene slot 4, and the two would no longer match by index.
    Show(1, 4);
    const RoomLightRecord record = Record(Light(0.5f, 0.5f, 0.8f, 0.6f));
    ASSERT_EQ(table.AddRoomLight(mod, 1, &record), 5);
    EXPECT_EQ(SceneCount(), 4) << "the scene held fewer lights than the room";
    ASSERT_EQ(table.AddRoomLight(mod, 0, &record), 3);
    EXPECT_EQ(SceneCount(), 4) << "not the current room";
}

TEST_F(RoomLights, AnAppendTheGameRefusesLeavesTheRoomAsItWas) {
    const RoomLight* lights = GiveLights(1, 5);
    const RoomLightRecord record = Record(Light(0.5f, 0.5f, 0.8f, 0.6f));
    // The refusal is set only after GiveLights, which takes its array from the same allocator.
    Standin::Allocator::RefuseAt(1);
    EXPECT_EQ(table.AddRoomLight(mod, 1, &record), 0);
    EXPECT_EQ(mod->lastErrorCode, 5);
    EXPECT_EQ(mod->lastErrorText, "the room would not take another light");
    EXPECT_EQ(Body(1).lights, lights);
    EXPECT_EQ(Body(1).lightCount, 5);
}

TEST_F(RoomLights, ALevelFreedAndLoadedAgainBeforeTheUnloadIsNotWritten) {
    GiveLights(1, 16);
    Show(1, 16);
    const RoomLightRecord changed = Record(Light(1.5f, 1.0f, 0.7f, 0.9f));
    ASSERT_EQ(table.SetRoomLight(mod, 1, 3, &changed), 1);
    // The room had sixteen lights, so the added one is index 16, which is also the index of the
    // last light in the next level's seventeen.
    ASSERT_EQ(table.AddRoomLight(mod, 1, &changed), 16);
    NextLevel();
    // The next level's room 1 holds other lights at the same indices.
    GiveLights(1, 17);
    Show(1, 16);
    const RoomLight third = Body(1).lights[3];
    const RoomLight last = Body(1).lights[16];

    RoomLighting::DropLights(*mod);
    EXPECT_TRUE(Same(Body(1).lights[3], third));
    EXPECT_TRUE(Same(SceneLights()[3], third));
    // This light has radius 0.1, so dimming it by the record of the earlier level would show here.
    EXPECT_TRUE(Same(Body(1).lights[16], last)) << "no radius set to 0";
}

}  // namespace
