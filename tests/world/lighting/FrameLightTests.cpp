// The light picker and the one-frame lights over the stand-in's level and scene: the game's
// Scene_SortObjects runs through the loader's detour, the picker puts the lights nearest the
// player into the scene of a large room, and queued lights go up through the game's
// Scene_AddLight for that frame only. Then a mod's unload over the level: every byte it
// changed put back, and nothing written into a level loaded after the change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "standin/world/level/Level.h"
#include "standin/world/level/LevelRecords.h"
#include "standin/world/level/RoomRoutines.h"
#include "standin/world/level/SceneLights.h"
#include "world/access/World.h"
#include "world/world/LightPicker.h"
#include "world/world/RoomLighting.h"
#include "world/world/WorldCapability.h"

namespace {

namespace Level = Standin::Level;
namespace SceneLightCalls = Standin::SceneLightCalls;

class LevelLights : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        // The image stays mapped for the suite: the scene's calls are counted from this case.
        SceneLightCalls::SetUp(Image());
        ASSERT_TRUE(Boot::Run());
        // Until boot installs the world itself.
        if (WorldCapability::Table().size == 0) {
            ASSERT_TRUE(WorldCapability::Install());
            // Remembered so that TearDown uninstalls only what this fixture installed and leaves
            // an install made by boot to Shutdown.
            installedHere = true;
        }
        mod = ModHandle::New();
        mod->id = "lights";
        other = ModHandle::New();
        other->id = "other";
        ASSERT_TRUE(Level::Load(Image(), "levels/one.lvl"));
    }
    void TearDown() override {
        // TearDown also runs when an ASSERT in SetUp failed, so there may be no level to free.
        if (Level::Loaded(Image())) Level::Free(Image());
        if (installedHere) WorldCapability::Uninstall();
        // The handles go only after the level and the world table, and before the loader shuts
        // down.
        ModHandle::Delete(mod);
        ModHandle::Delete(other);
        Shutdown::Run();
    }

    const WorldInterface& Table() const { return WorldCapability::Table(); }
    static Standin::SceneLights& Scene() { return *Level::Scene(Image()); }
    static Standin::RoomBody& Current() { return Level::Object(Image())->currentRoom->body; }
    // The player is the first entity in the level's list; moving him decides which lights the
    // picker prefers.
    static Standin::GameEntity& Player() { return *Level::Entities(Image()).front(); }
    static void Sort() { SceneLightCalls::Sort(Image()); }

    static RoomLightRecord Light(float x, float y, float radius) {
        RoomLightRecord record{};
        record.size = sizeof record;
        record.colour[0] = record.colour[1] = record.colour[2] = 0.5f;
        record.radius = radius;
        record.position[0] = x;
        record.position[1] = y;
        return record;
    }
    // Compares every byte, so a light counts as the same only when it was copied whole.
    static bool Same(const Standin::RoomLight& a, const Standin::RoomLight& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }

    ModHandle* mod = nullptr;
    ModHandle* other = nullptr;
    bool installedHere = false;
};

TEST_F(LevelLights, AddLightIsOfferedOnceTheSceneSortIsHooked) {
    ASSERT_NE(Table().AddLight, nullptr);
    // An exact byte count: adding a member to the table changes it, and this number has to follow.
    EXPECT_EQ(Table().size, 272u);
}

TEST_F(LevelLights, InARoomOfTwentyLightsThePickerKeepsTheSixteenNearestThePlayer) {
    ASSERT_EQ(Current().lightCount, 20);
    Standin::RoomLight& seventh = Current().lights[7];
    // With the player standing on light 7 its distance is zero and the score comes out as minus
    // the radius, -0.5, as checked at the end. A lower score is thus a better one.
    seventh.radius = 0.5f;
    Player().position[0] = seventh.position[0];
    Player().position[1] = seventh.position[1];
    Sort();

    ASSERT_EQ(Scene().count, 16);
    // The picker is run again on the same lights and position. Each kept entry names an index in
    // the room's array, and the scene must hold those lights in the very order Pick gave them.
    LightPicker::Kept kept[LightPicker::kKept];
    ASSERT_EQ(LightPicker::Pick(reinterpret_cast<const RoomLight*>(Current().lights), 20,
                                seventh.position[0], seventh.position[1], kept),
              16);
    bool sawSeventh = false;
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_TRUE(Same(Scene().lights[i], Current().lights[kept[i].index])) << i;
        sawSeventh = sawSeventh || kept[i].index == 7;
    }
    EXPECT_TRUE(sawSeventh);
    EXPECT_EQ(LightPicker::Score(*reinterpret_cast<const RoomLight*>(&seventh),
                                 seventh.position[0], seventh.position[1]),
              -0.5f);
}

TEST_F(LevelLights, InARoomOfSixteenLightsTheGamesOwnOrderStandsAndAChangeShowsAtOnce) {
    ASSERT_EQ(Level::ActivateRoom(Image(), 1, 0), 1);
    ASSERT_EQ(Current().lightCount, 16);
    // The player stands on the last light. A sort by nearness would bring it forward, so finding
    // index order in the scene shows that sixteen lights, which all fit, are left alone.
    Player().position[0] = Current().lights[15].position[0];
    Player().position[1] = Current().lights[15].position[1];
    Sort();
    ASSERT_EQ(Scene().count, 16);
    for (int32_t i = 0; i < 16; ++i) EXPECT_TRUE(Same(Scene().lights[i], Current().lights[i]));

    const int32_t room = World::CurrentRoomIndex();
    const RoomLightRecord changed = Light(0.25f, 0.5f, 2.0f);
    // No Sort follows: the new radius has to reach the scene's copy within the call itself, not at
    // the next frame.
    ASSERT_EQ(Table().SetRoomLight(mod, room, 3, &changed), 1);
    EXPECT_EQ(Scene().lights[3].radius, 2.0f);
}

TEST_F(LevelLights, FifteenOneFrameLightsGoUpForOneFrameAndTheSixteenthIsRefused) {
    for (int i = 0; i < 15; ++i) {
        // Each light has its own x, 0.1 times its number, so that the order can be read back from
        // the scene.
        const RoomLightRecord light = Light(0.1f * i, 0, 0.3f);
        ASSERT_EQ(Table().AddLight(mod, &light), 1) << i;
    }
    const RoomLightRecord light = Light(1, 1, 1);
    EXPECT_EQ(Table().AddLight(mod, &light), 0);
    EXPECT_EQ(mod->lastErrorCode, 5);
    EXPECT_EQ(mod->lastErrorText,
              "the frame holds 15 lights of this kind and that many are already asked for");

    Sort();
    EXPECT_EQ(SceneLightCalls::Seen().adds, 15u);
    EXPECT_EQ(Scene().added, 15);
    // The room's lights take scene places 0 to 15 and the added ones follow, so the fifteenth,
    // number 14, lies at 30 with x = 1.4.
    EXPECT_EQ(Scene().lights[16 + 14].position[0], 0.1f * 14) << "in the order queued";
    // The count of adds runs on over frames, so a second frame that puts up nothing leaves it at
    // 15.
    Sort();
    EXPECT_EQ(SceneLightCalls::Seen().adds, 15u) << "they lasted one frame";
    EXPECT_EQ(Table().AddLight(mod, &light), 1) << "the queue is empty again";
}

TEST_F(LevelLights, AOneFrameLightIsRefusedWhenItIsNoLightOrNoPlace) {
    RoomLightRecord shortLight = Light(0, 0, 1);
    shortLight.size = 35;
    RoomLightRecord nowhere = Light(0, 0, 1);
    nowhere.position[1] = std::nanf("");
    RoomLightRecord endless = Light(0, 0, 1);
    endless.radius = INFINITY;
    // No record, a short one, a position that is not a number and an infinite radius all end in
    // the same code and text.
    const RoomLightRecord* refused[] = {nullptr, &shortLight, &nowhere, &endless};
    for (const RoomLightRecord* light : refused) {
        EXPECT_EQ(Table().AddLight(mod, light), 0);
        EXPECT_EQ(mod->lastErrorCode, 2);
        EXPECT_EQ(mod->lastErrorText, "AddLight was given no light to put up");
    }
    // A frame is run to show that none of the refused lights was queued all the same.
    Sort();
    EXPECT_EQ(SceneLightCalls::Seen().adds, 0u);
}

TEST_F(LevelLights, ASceneNotReadyForLightsDropsTheQueueAndAnUnloadedModsLightsGo) {
    const RoomLightRecord light = Light(0.5f, 0.5f, 0.3f);
    ASSERT_EQ(Table().AddLight(mod, &light), 1);
    // A frame that cannot take lights empties the queue instead of holding it back, so making the
    // scene ready again brings nothing up.
    Scene().readyB = 0;
    Sort();
    EXPECT_EQ(SceneLightCalls::Seen().adds, 0u);
    Scene().readyB = 1;
    Sort();
    EXPECT_EQ(SceneLightCalls::Seen().adds, 0u) << "the light was dropped with the queue";

    ASSERT_EQ(Table().AddLight(mod, &light), 1);
    ASSERT_EQ(Table().AddLight(other, &light), 1);
    // The other mod's light lies between two of the unloaded mod's, so the drop has to remove
    // entries on both sides of it and keep the middle one.
    ASSERT_EQ(Table().AddLight(mod, &light), 1);
    WorldCapability::DropMod(*mod);
    Sort();
    EXPECT_EQ(SceneLightCalls::Seen().adds, 1u) << "only the other mod's";
}

TEST_F(LevelLights, AnUnloadPutsBackEveryByteOfTheLevelTheModChanged) {
    const Level::Snapshot before = Level::Take(Image());
    const int32_t room = World::CurrentRoomIndex();
    const RoomLightRecord changed = Light(0.25f, 0.5f, 2.0f);
    StaticRecord statics{};
    statics.size = sizeof statics;
    // The record is read first, so that only the fields altered below differ from what the level
    // holds.
    ASSERT_EQ(Table().GetStatic(mod, -1, 1, &statics), 1);
    statics.visible = 0;
    statics.matrix[3] = 7.0f;
    // Light 19 is the last of the room's twenty. One change names the room by its index and the
    // next by -1, and both must be undone.
    ASSERT_EQ(Table().SetRoomLight(mod, room, 19, &changed), 1);
    ASSERT_EQ(Table().SetRoomLight(mod, -1, 2, &changed), 1);
    ASSERT_EQ(Table().SetStatic(mod, -1, 1, &statics), 1);
    ASSERT_EQ(Table().AddStatic(mod, -1, &statics), 0);
    ASSERT_EQ(Table().SetStatic(mod, -1, 0, &statics), 1);
    // Makes sure the level really differs now; otherwise an unload that did nothing would pass as
    // well.
    ASSERT_FALSE(Level::Differences(before, Level::Take(Image())).empty());

    WorldCapability::DropMod(*mod);
    const std::vector<std::string> left = Level::Differences(before, Level::Take(Image()));
    // The message is built only on failure, when the list has a first entry to show.
    EXPECT_TRUE(left.empty()) << left.front();
}

TEST_F(LevelLights, ALevelFreedAndLoadedAgainBetweenAChangeAndTheUnloadIsNotWritten) {
    const RoomLightRecord changed = Light(0.25f, 0.5f, 2.0f);
    StaticRecord statics{};
    statics.size = sizeof statics;
    ASSERT_EQ(Table().GetStatic(mod, -1, 1, &statics), 1);
    statics.matrix[3] = 7.0f;
    EntityLightRecord on{};
    on.size = sizeof on;
    on.on = 1;
    on.radius = 3.0f;
    ASSERT_EQ(Table().SetRoomLight(mod, -1, 2, &changed), 1);
    // The room's own lights are 0 to 19, so the added one gets index 20.
    ASSERT_EQ(Table().AddRoomLight(mod, -1, &changed), 20);
    ASSERT_EQ(Table().SetStatic(mod, -1, 1, &statics), 1);
    ASSERT_EQ(Table().AddStatic(mod, -1, &statics), 0);
    ASSERT_EQ(Table().SetEntityLight(mod, -1, 0, &on), 1);
    Level::Free(Image());
    // The same file is loaded again, so the rooms and indices match those the backups were taken
    // from. Only the fact that it is another load can keep them from being written.
    ASSERT_TRUE(Level::Load(Image(), "levels/one.lvl"));
    // Taken after the reload and before the drop, so any difference found below was written by the
    // unload.
    const Level::Snapshot loaded = Level::Take(Image());
    // Copied by value, because Player returns a reference into the live level and would otherwise
    // be compared with itself.
    const Standin::GameEntity player = Player();

    WorldCapability::DropMod(*mod);
    const std::vector<std::string> written = Level::Differences(loaded, Level::Take(Image()));
    EXPECT_TRUE(written.empty()) << written.front();
    EXPECT_EQ(std::memcmp(&Player(), &player, sizeof player), 0);
}

}  // namespace
