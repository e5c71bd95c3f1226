// The game's level routines called at their addresses: Level_Load fills the level from the
// game's allocator, Level_ActivateRoom moves into another room of the grid (or answers 0),
// Level_Free gives every record back; each keeps its calling form and opens with the bytes the
// loader checks before it hooks them.
#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "standin/image/GameAddresses.h"
#include "standin/memory/Allocator.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/game/GameRenderer.h"
#include "standin/textures/TextureRoutines.h"
#include "standin/world/level/Level.h"
#include "standin/world/level/SceneLights.h"
#include "MappedGame.h"
#include "RoutineProbe.h"

namespace {

using namespace Standin;

class LevelRoutines : public MappedGame {
protected:
    // The method has the same name as the class Level. Before :: the compiler ignores functions,
    // so Level::Object still means the class.
    GameLevel& Level() const { return *Level::Object(image); }
    // Needs a loaded level: currentRoom is null after Level::Free, and this dereferences it
    // unchecked.
    RoomEntry& Current() const { return *Level().currentRoom; }
    // The tracked blocks the level's routines hand out.
    size_t LevelBlocks() const {
        // Counts by source label, so blocks that other parts of the game hold do not disturb the
        // tests.
        size_t count = 0;
        for (const LiveBlock& block : Allocator::LiveBlocks()) {
            if (block.source == "Level" || block.source == "Room" || block.source == "Entity") {
                ++count;
            }
        }
        return count;
    }
};

TEST_F(LevelRoutines, OpenWithTheBytesTheLoaderChecksBeforeItHooks) {
    struct Row {
        uint32_t address;
        std::vector<uint8_t> bytes;
    };
    // The prologues differ in length, so each comparison takes its size from the row's own vector.
    for (const Row& row : {Row{kLevelLoadAddress, {0x6A, 0xFF, 0x68, 0xBB, 0x55, 0x4C, 0x00}},
                           Row{kLevelFreeAddress, {0x56, 0x57, 0x68, 0x7C, 0x8B, 0x4C, 0x00}},
                           Row{kLevelActivateRoomAddress,
                               {0x56, 0x8B, 0xF1, 0x8B, 0x86, 0x34, 0x09, 0x00, 0x00}}}) {
        EXPECT_EQ(0, std::memcmp(image.At<uint8_t>(row.address), row.bytes.data(),
                                 row.bytes.size()))
            << std::hex << row.address;
    }
}

TEST_F(LevelRoutines, LoadFillsTheLevelFromTheGamesAllocator) {
    ASSERT_TRUE(Level::Load(image, "levels/one.lvl"));
    EXPECT_STREQ(Level().texts[0], "levels/one.lvl");
    // Fatal, because the loop below indexes the room array up to this count.
    ASSERT_EQ(Level().roomCount, Level::kRoomCount);
    ASSERT_NE(Allocator::Find(Level().rooms), std::nullopt);
    // A set drops duplicates, so the comparison after the loop also proves that the four numbers
    // are distinct.
    std::set<int32_t> numbers;
    for (int32_t i = 0; i < Level::kRoomCount; ++i) {
        const RoomEntry& entry = Level().rooms[i];
        const RoomBody& body = entry.body;
        const std::string room = "room " + std::to_string(entry.number);
        // A room's number is not its index, so rooms have to be looked up by number.
        EXPECT_NE(entry.number, i);
        numbers.insert(entry.number);
        EXPECT_EQ(body.tag, 0x9999) << room;
        EXPECT_EQ(std::string(body.name), room);
        EXPECT_NE(body.text[0], 0) << room;
        // The corner is solid and the inside is open; the level frame tests put the same '#' in
        // the player's way to stop him.
        EXPECT_EQ(body.cells[0][0].character, '#') << room;
        EXPECT_EQ(body.cells[5][5].character, ' ') << room;
        EXPECT_EQ(body.lightCount, Level::LightCountOf(entry.number)) << room;
        // The casts give four pointer types one common type, without which the braced list could
        // not be looped over. Each array must be a tracked block of its own.
        for (const void* array : {static_cast<const void*>(body.boxes),
                                  static_cast<const void*>(body.lightTriangles),
                                  static_cast<const void*>(body.lights),
                                  static_cast<const void*>(body.sounds)}) {
            EXPECT_NE(Allocator::Find(array), std::nullopt) << room;
        }
        EXPECT_GE(body.boxCount, 2) << room;
        EXPECT_GE(body.lightTriangleCount, 2) << room;
        ASSERT_NE(body.memory, nullptr);
        EXPECT_EQ(body.memory->tag, kRoomMemoryTag);
        ASSERT_NE(body.statics, nullptr);
        EXPECT_NE(body.statics->next, nullptr);
        std::set<uint32_t> classes;
        // The field is reinterpreted as an array of pointers, each to a separately allocated
        // placement.
        auto* const* placements = reinterpret_cast<void* const*>(body.placements);
        for (int32_t n = 0; n < body.placementCount; ++n) {
            // The first word of a placement is its class, and the class decides how large its
            // block must be.
            const uint32_t placementClass = *static_cast<uint32_t*>(placements[n]);
            classes.insert(placementClass);
            EXPECT_EQ(Allocator::Find(placements[n])->size, Level::PlacementSize(placementClass));
        }
        // Equality demands at least one placement of each listed class in every room, and none of
        // another.
        EXPECT_EQ(classes, (std::set<uint32_t>{1, 2, 9, 10, 11})) << room;
    }
    EXPECT_EQ(numbers, (std::set<int32_t>{11, 12, 21, 22}));
    // Room 11 holds more lights than the 16 a scene takes from a room, room 12 exactly that many.
    EXPECT_EQ(Level::LightCountOf(11), 20);
    EXPECT_EQ(Level::LightCountOf(12), 16);

    EXPECT_EQ(Current().number, Level::kStartRoomNumber);
    // Nothing has been left yet; the first successful ActivateRoom sets this.
    EXPECT_EQ(Level().previousRoom, nullptr);
    EXPECT_EQ(Level().groupCount, 2);
    const std::vector<GameEntity*> entities = Level::Entities(image);
    ASSERT_GE(entities.size(), 3u);
    EXPECT_EQ(entities[0]->type, kEntityPlayer);
    // The run record and the head of the entity list must name the same player.
    EXPECT_EQ(Level::Run(image)->player, entities[0]);
    EXPECT_EQ(Level().entityCount, static_cast<int32_t>(entities.size()));
    // Starts at 1 because the player heads the list; the others must each point to the placement
    // they came from.
    for (size_t i = 1; i < entities.size(); ++i) EXPECT_NE(entities[i]->placement, nullptr);
    EXPECT_NE(Level::Scene(image)->readyA, 0u);
    EXPECT_NE(Level::Scene(image)->readyB, 0u);

    // A level that is up is not loaded over, nor is a level without a path.
    EXPECT_FALSE(Level::Load(image, "levels/two.lvl"));
    EXPECT_STREQ(Level().texts[0], "levels/one.lvl");
}

// With a device the game has its textures, and each room holds a reference on its three.
TEST_F(LevelRoutines, RoomsHoldTheirTexturesUntilTheLevelIsFreed) {
    GameRenderer renderer(Direct3D::Create());
    ASSERT_EQ(renderer.CreateDevice(), 0);
    // Must come before the load, since the rooms take their textures while the level is loaded.
    Textures::UseDevice(renderer.Device());
    ASSERT_TRUE(Level::Load(image, "levels/one.lvl"));
    const RoomBody& body = Current().body;
    for (const GameTexture* texture : {body.lightmap, body.floorTexture, body.wallTexture}) {
        ASSERT_NE(texture, nullptr);
        // The rooms share their textures: four rooms with three each make twelve references on
        // three list entries, not twelve textures.
        EXPECT_EQ(texture->references, Level::kRoomCount) << texture->fileName;
    }
    EXPECT_EQ(Textures::List(image).size(), 3u);
    Level::Free(image);
    // Freeing drops every room's reference, and a texture leaves the list with its last one.
    EXPECT_TRUE(Textures::List(image).empty());
    // The texture code must let go of the device before the renderer releases it, or it would keep
    // a stale pointer.
    Textures::UseDevice(nullptr);
    renderer.ReleaseDevice();
    renderer.ReleaseDirect3D();
}

TEST_F(LevelRoutines, LoadWithoutAPathLoadsNothing) {
    EXPECT_FALSE(Level::Load(image, nullptr));
    EXPECT_EQ(Level().roomCount, 0);
    // The refusal must come without leaving any of the level's blocks allocated.
    EXPECT_EQ(LevelBlocks(), 0u);
}

TEST_F(LevelRoutines, FreeGivesEveryRecordBack) {
    ASSERT_TRUE(Level::Load(image, "levels/one.lvl"));
    // Changes rooms first, so that Free has to cope with entities made by an activation and with a
    // previous room.
    ASSERT_EQ(Level::ActivateRoom(image, 1, 0), 1);
    // Guards the zero expected below: if the labels no longer matched, LevelBlocks would count
    // nothing and that check would pass for no reason.
    ASSERT_GT(LevelBlocks(), 40u);
    Level::Free(image);
    EXPECT_EQ(Level().roomCount, 0);
    EXPECT_EQ(Level().rooms, nullptr);
    EXPECT_EQ(Level().currentRoom, nullptr);
    EXPECT_EQ(Level().firstEntity, nullptr);
    EXPECT_EQ(Level::Run(image)->player, nullptr);
    EXPECT_EQ(Level::Scene(image)->readyA, 0u);
    EXPECT_EQ(LevelBlocks(), 0u);
    EXPECT_EQ(Allocator::ForeignFrees(), 0u);
    // Nothing to free the second time; the level loads again afterwards.
    Level::Free(image);
    EXPECT_EQ(Allocator::ForeignFrees(), 0u);
    EXPECT_TRUE(Level::Load(image, "levels/one.lvl"));
}

// The two arguments are steps in column and row, not a target. The grid is two by two, with 11 and
// 12 in row 0 and 21 and 22 in row 1.
TEST_F(LevelRoutines, ActivateRoomMovesThroughTheGridOrAnswersZero) {
    EXPECT_EQ(Level::ActivateRoom(image, 1, 0), 0);  // no level: no room groups
    ASSERT_TRUE(Level::Load(image, "levels/one.lvl"));
    RoomEntry* start = Level().currentRoom;
    GameEntity* player = Level::Run(image)->player;

    // From column 0, row 0 one step in the column leads to room 12.
    ASSERT_EQ(Level::ActivateRoom(image, 1, 0), 1);
    EXPECT_EQ(Current().number, 12);
    EXPECT_EQ(Level().previousRoom, start);
    EXPECT_EQ(Level().column, 1);
    EXPECT_EQ(Level().row, 0);
    EXPECT_EQ(Level().roomNumber, 12);
    const std::vector<GameEntity*> entities = Level::Entities(image);
    ASSERT_GE(entities.size(), 2u);
    // The same player record moves along and heads the new list.
    EXPECT_EQ(entities[0], player);
    const auto* placements = reinterpret_cast<void* const*>(Current().body.placements);
    const auto* end = placements + Current().body.placementCount;
    for (size_t i = 1; i < entities.size(); ++i) {
        // Each other entity must come from a placement of the new room; one kept from the old room
        // would point outside this array.
        EXPECT_NE(std::find(placements, end, entities[i]->placement), end) << i;
    }

    // Off the grid, in either direction: nothing moves.
    for (const auto& [column, row] : {std::pair{1, 0}, std::pair{0, -1}, std::pair{-2, 0},
                                      std::pair{0, 5}}) {
        EXPECT_EQ(Level::ActivateRoom(image, column, row), 0) << column << "," << row;
        EXPECT_EQ(Current().number, 12);
        // A refused move must not touch the previous room either.
        EXPECT_EQ(Level().previousRoom, start);
    }
    // Both steps may change in one call: column 1 - 1 = 0 and row 0 + 1 = 1 is room 21.
    ASSERT_EQ(Level::ActivateRoom(image, -1, 1), 1);
    EXPECT_EQ(Current().number, 21);
    EXPECT_EQ(Level().previousRoom->number, 12);
}

// Level_Load removes its one argument, Level_ActivateRoom its two, Level_Free none; all keep
// EBX, ESI and EDI.
TEST_F(LevelRoutines, CallingFormsKeepTheStackAndTheSavedRegisters) {
    const auto address = [](const void* pointer) {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
    };
    // The object's address is handed to the probe apart from the four stack words.
    const uint32_t level = address(&Level());
    const char* path = "levels/one.lvl";
    // The probes run in an order that matters, each on the state the one before it left: load,
    // move, refused move, free, and free with nothing loaded.
    const ProbeResult loaded =
        ProbeRoutine(image.Address(kLevelLoadAddress), level, {address(path), 0, 0, 0});
    // Only the low byte is compared here, while ActivateRoom's answer is checked as a whole word.
    EXPECT_EQ(loaded.eax & 0xFF, 1u);
    const ProbeResult moved =
        ProbeRoutine(image.Address(kLevelActivateRoomAddress), level, {0, 1, 0, 0});
    EXPECT_EQ(moved.eax, 1u);
    // The first move went to row 1, so the same step again would reach row 2 and is refused.
    const ProbeResult refused =
        ProbeRoutine(image.Address(kLevelActivateRoomAddress), level, {0, 1, 0, 0});
    EXPECT_EQ(refused.eax, 0u);
    const ProbeResult freed = ProbeRoutine(image.Address(kLevelFreeAddress), level, {0, 0, 0, 0});
    EXPECT_EQ(Level().roomCount, 0);
    const ProbeResult freedEmpty =
        ProbeRoutine(image.Address(kLevelFreeAddress), level, {0, 0, 0, 0});
    struct Row {
        const char* what;
        ProbeResult result;
        // What remains of the 16 bytes passed: 16 - 4 = 12 for one argument, 16 - 8 = 8 for two,
        // 16 for none.
        uint32_t stackLeft;
    };
    for (const Row& row : {Row{"Level_Load", loaded, 12}, Row{"Level_ActivateRoom", moved, 8},
                           Row{"Level_ActivateRoom(refused)", refused, 8},
                           Row{"Level_Free", freed, 16},
                           Row{"Level_Free(empty)", freedEmpty, 16}}) {
        EXPECT_TRUE(KeptCallingForm(row.result, row.stackLeft)) << row.what;
    }
}

TEST_F(LevelRoutines, SnapshotNamesWhatChangedAndForgetsMovedArrays) {
    ASSERT_TRUE(Level::Load(image, "levels/one.lvl"));
    const Level::Snapshot before = Level::Take(image);
    // Two snapshots of an untouched level must agree, or the counts of differences below would
    // mean nothing.
    EXPECT_TRUE(Level::Differences(before, Level::Take(image)).empty());

    // Room 22 is not the current room, so the snapshot has to cover rooms the player is not in.
    RoomBody& body = Level::RoomNumbered(image, 22)->body;
    const float radius = body.lights[1].radius;
    body.lights[1].radius = radius + 1.0f;
    std::vector<std::string> differences = Level::Differences(before, Level::Take(image));
    ASSERT_EQ(differences.size(), 1u);
    // Checks only the start of the text: the room, the array and the beginning of the offset
    // within it.
    EXPECT_EQ(differences[0].rfind("room 22 lights +0x3", 0), 0u) << differences[0];
    // Restores the saved value; subtracting 1.0f again could leave a rounding error, which would
    // count as a difference.
    body.lights[1].radius = radius;

    // The box array grown where it lies and its count put back: the same level.
    const uint32_t size = sizeof(RoomBox) * body.boxCount;
    // One box larger than needed, so that raising boxCount further down still stays inside the
    // block.
    void* moved = Allocator::Allocate(size + sizeof(RoomBox), "Room", 350);
    std::memcpy(moved, body.boxes, size);
    // Released only after the copy, which reads from the old array.
    Allocator::Release(body.boxes);
    body.boxes = static_cast<RoomBox*>(moved);
    differences = Level::Differences(before, Level::Take(image));
    // The message is evaluated only when the check fails, so differences[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(differences.empty()) << differences[0];
    body.boxCount += 1;
    differences = Level::Differences(before, Level::Take(image));
    ASSERT_EQ(differences.size(), 2u);  // the count in the body, the array's length
}

// The sort puts the current room's first 16 lights into the scene; lights added after it go
// behind them, at most 15, and the next sort forgets them.
TEST_F(LevelRoutines, SceneTakesTheRoomsFirstLightsAndFifteenAddedOnes) {
    // The scene belongs to the image and not to the level, so this reference holds before the load
    // and across the room change.
    SceneLights& scene = *Level::Scene(image);
    SceneLightCalls::Sort(image);
    EXPECT_EQ(scene.count, 0);  // no level
    ASSERT_TRUE(Level::Load(image, "levels/one.lvl"));
    const RoomBody& body = Current().body;
    ASSERT_EQ(body.lightCount, 20);
    SceneLightCalls::Sort(image);
    ASSERT_EQ(scene.count, 16);
    EXPECT_EQ(0, std::memcmp(scene.lights, body.lights, 16 * sizeof(RoomLight)));

    const float position[3] = {0.5f, 0.25f, 0.0f};
    const float colour[3] = {1.0f, 0.5f, 0.25f};
    // Radii run from 2 to 17. Light i goes to slot 16 + i, so slot 30 holds i = 14 with radius 16,
    // and the one with radius 17 is refused.
    for (int i = 0; i < 16; ++i) SceneLightCalls::Add(image, position, colour, 2.0f + i);
    // Added lights are counted apart from the room's, so count does not move.
    EXPECT_EQ(scene.count, 16);
    EXPECT_EQ(scene.added, 15);
    EXPECT_EQ(scene.lights[16].radius, 2.0f);
    EXPECT_EQ(scene.lights[30].radius, 16.0f);
    EXPECT_EQ(0, std::memcmp(scene.lights[30].position, position, sizeof position));
    EXPECT_EQ(0, std::memcmp(scene.lights[30].colour, colour, sizeof colour));
    EXPECT_EQ(scene.lights[31].radius, 0.0f);  // the sixteenth was refused
    EXPECT_EQ(SceneLightCalls::Seen().adds, 15u);

    // Fewer lights than the limit, so the next sort must lower count and not just overwrite the
    // first entries.
    ASSERT_EQ(Level::ActivateRoom(image, 0, 1), 1);  // room 21: three lights
    SceneLightCalls::Sort(image);
    EXPECT_EQ(scene.count, 3);
    EXPECT_EQ(scene.added, 0);
}

TEST_F(LevelRoutines, SceneRoutinesKeepTheirCallingForms) {
    const auto address = [](const void* pointer) {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
    };
    const uint32_t scene = static_cast<uint32_t>(image.Address(kSceneAddress));
    const float position[3] = {0.0f, 0.0f, 0.0f};
    const float colour[3] = {1.0f, 1.0f, 1.0f};
    const float radius = 3.0f;
    uint32_t radiusBits;
    // The radius travels as a stack word, so its bits are copied and not converted.
    std::memcpy(&radiusBits, &radius, sizeof radiusBits);
    const ProbeResult sorted = ProbeRoutine(image.Address(kSceneSortObjectsAddress), scene, {});
    const ProbeResult added = ProbeRoutine(image.Address(kSceneAddLightAddress), scene,
                                           {address(position), address(colour), radiusBits, 0});
    // Sorting takes nothing from the stack, so all 16 bytes remain; adding a light removes three
    // words, leaving 4.
    EXPECT_TRUE(KeptCallingForm(sorted, 16));
    EXPECT_TRUE(KeptCallingForm(added, 4));
    EXPECT_EQ(Level::Scene(image)->added, 1);
    // No level is loaded, so the sort left count at 0 and the added light lands in the first slot.
    EXPECT_EQ(Level::Scene(image)->lights[0].radius, 3.0f);
}

}  // namespace
