// First-change backups and their restore at a mod's unload, and the box and light-triangle
// arrays grown through the game's Mem_ReallocTracked, which the stand-in really moves.
#include "RoomsFixture.h"
#include "world/access/World.h"

namespace {

using Standin::Allocator::Find;

TEST_F(RoomsTest, AnAddedBoxMovesTheArrayThroughTheGamesAllocatorAndTheRestoreFollowsIt) {
    const Standin::RoomBox* before = Body(0).boxes;
    const std::vector<uint8_t> boxes = Boxes(0);
    const RoomBoxRecord box = Box(42, 4.5f);
    EXPECT_EQ(w.AddRoomBox(first, 0, &box), 3);
    EXPECT_EQ(first->lastErrorCode, 0);
    const Standin::RoomBody& body = Body(0);
    ASSERT_EQ(body.boxCount, 4);
    EXPECT_NE(body.boxes, before) << "the allocator moved the array";
    EXPECT_FALSE(Find(before).has_value()) << "the old block was released";
    const auto grown = Find(body.boxes);
    ASSERT_TRUE(grown.has_value());
    EXPECT_EQ(grown->size, 4u * 28u);
    EXPECT_EQ(grown->source, "Room");
    EXPECT_EQ(grown->line, 350u);
    EXPECT_EQ(body.boxes[3].word0, 42);
    EXPECT_EQ(body.boxes[3].values[5], 4.5f);
    EXPECT_EQ(Bytes(body.boxes, boxes.size()), boxes);

    // The same for a light triangle, answered as its index.
    const LightTriangleRecord triangle = Triangle(9);
    EXPECT_EQ(w.AddLightTriangle(first, 0, &triangle), 2);
    EXPECT_EQ(Body(0).lightTriangleCount, 3);
    EXPECT_EQ(Find(Body(0).lightTriangles)->line, 350u);

    // The unload puts the old elements at the new address and cuts the added ones off.
    Drop(first);
    EXPECT_EQ(Body(0).boxes, grown->block);
    EXPECT_EQ(Boxes(0), boxes);
    EXPECT_EQ(Body(0).lightTriangleCount, 2);
}

TEST_F(RoomsTest, AnAllocatorWithNoMemoryLeavesTheArrayAsItWas) {
    const Standin::RoomBox* before = Body(0).boxes;
    const std::vector<uint8_t> boxes = Boxes(0);
    const RoomBoxRecord box = Box(1, 1.0f);
    Standin::Allocator::RefuseAt(1);
    EXPECT_EQ(w.AddRoomBox(first, 0, &box), 0);
    EXPECT_EQ(first->lastErrorCode, 5);
    EXPECT_EQ(first->lastErrorText, "the room would not take another box");
    EXPECT_EQ(Body(0).boxes, before);
    EXPECT_EQ(Boxes(0), boxes);
    Drop(first);
    EXPECT_EQ(Boxes(0), boxes);
}

// The array grows while its count is at most 0x4000, and the answer is the new box's index.
TEST_F(RoomsTest, ABoxIsAddedToARoomOf0x4000BoxesButNotToOneOf0x4001) {
    Standin::RoomBody& body = Body(0);
    Standin::RoomBox* own = body.boxes;
    const int32_t ownCount = body.boxCount;
    constexpr int32_t kMany = 0x4000;
    auto* many = static_cast<Standin::RoomBox*>(
        Standin::Allocator::Allocate(kMany * sizeof(Standin::RoomBox), "Room", 120));
    ASSERT_NE(many, nullptr);
    for (int32_t i = 0; i < kMany; ++i) many[i].word0 = i;
    body.boxes = many;
    body.boxCount = kMany;
    const RoomBoxRecord box = Box(-7, 2.0f);
    EXPECT_EQ(w.AddRoomBox(first, 0, &box), kMany);
    EXPECT_EQ(first->lastErrorCode, 0);
    EXPECT_EQ(body.boxCount, kMany + 1);
    EXPECT_EQ(body.boxes[kMany].word0, -7);
    EXPECT_EQ(body.boxes[kMany - 1].word0, kMany - 1);
    EXPECT_EQ(w.AddRoomBox(first, 0, &box), 0);
    EXPECT_EQ(first->lastErrorCode, 5);
    EXPECT_EQ(first->lastErrorText, "room 0 keeps its boxes somewhere this cannot grow");
    EXPECT_EQ(body.boxCount, kMany + 1);
    Drop(first);
    EXPECT_EQ(body.boxCount, kMany);
    Standin::Allocator::Release(body.boxes);
    body.boxes = own;
    body.boxCount = ownCount;
}

TEST_F(RoomsTest, TwoChangesOfOneRoomKeepTheBackupTakenBeforeTheFirst) {
    const Standin::Level::Snapshot before = Standin::Level::Take(Image());
    const RoomBoxRecord one = Box(1, 1.0f);
    const RoomBoxRecord two = Box(2, 2.0f);
    EXPECT_EQ(w.SetRoomBox(first, 0, 0, &one), 1);
    EXPECT_EQ(w.SetRoomBox(first, 0, 0, &two), 1);
    EXPECT_EQ(w.SetRoomCell(first, 0, 0, 0, 'a'), 1);
    EXPECT_EQ(w.SetRoomCell(first, 0, 0, 0, 'b'), 1);
    const LightTriangleRecord triangle = Triangle(3);
    EXPECT_EQ(w.SetLightTriangle(first, 0, 1, &triangle), 1);
    EXPECT_EQ(w.RemoveRoomBox(first, 0, 1), 1);
    EXPECT_EQ(Body(0).boxCount, 2);
    EXPECT_NE(Changed(before), std::vector<std::string>{});
    Drop(first);
    EXPECT_EQ(Changed(before), std::vector<std::string>{});
}

// A's restore copies its backup over the array and sets A's count: B's added box is cut off,
// and B's own restore later puts back what B found, A's change included.
TEST_F(RoomsTest, OneModsRestoreCutsOffABoxAnotherModAddedToTheSameRoom) {
    const std::vector<uint8_t> boxes = Boxes(0);
    const RoomBoxRecord changed = Box(11, 1.5f);
    const RoomBoxRecord added = Box(22, 2.5f);
    EXPECT_EQ(w.SetRoomBox(first, 0, 0, &changed), 1);
    const std::vector<uint8_t> afterFirst = Boxes(0);
    EXPECT_EQ(w.AddRoomBox(second, 0, &added), 3);
    Drop(first);
    EXPECT_EQ(Body(0).boxCount, 3);
    EXPECT_EQ(Boxes(0), boxes);
    Drop(second);
    EXPECT_EQ(Boxes(0), afterFirst);
}

// The fault: a count set back to what was recorded, past the end of an array that the
// game's allocator made smaller since. The restore copies and counts only what the array holds.
TEST_F(RoomsTest, ARestoreNeverSetsACountPastWhatTheArrayNowHolds) {
    const std::vector<uint8_t> boxes = Boxes(0);
    const RoomBoxRecord changed = Box(11, 1.5f);
    const RoomBoxRecord added = Box(22, 2.5f);
    EXPECT_EQ(w.SetRoomBox(first, 0, 2, &changed), 1);  // first's backup: 3 boxes
    EXPECT_EQ(w.RemoveRoomBox(second, 0, 2), 1);
    EXPECT_EQ(w.RemoveRoomBox(second, 0, 1), 1);
    EXPECT_EQ(w.AddRoomBox(second, 0, &added), 1);     // grown to 2 boxes
    const auto grown = Find(Body(0).boxes);
    ASSERT_TRUE(grown.has_value());
    ASSERT_EQ(grown->size, 2u * 28u);
    Drop(first);
    EXPECT_EQ(Body(0).boxCount, 2);
    EXPECT_EQ(Body(0).boxes, grown->block);
    EXPECT_EQ(Boxes(0), std::vector<uint8_t>(boxes.begin(), boxes.begin() + 2 * 28));
}

// A level freed and loaded again between the change and the unload: the backups belong to
// the old level and are dropped without a byte written.
TEST_F(RoomsTest, ABackupFromALevelThatWasFreedIsDroppedUnapplied) {
    const RoomBoxRecord box = Box(5, 5.0f);
    const LightTriangleRecord triangle = Triangle(5);
    EXPECT_EQ(w.SetRoomBox(first, 0, 0, &box), 1);
    EXPECT_EQ(w.AddRoomBox(first, 1, &box), 3);
    EXPECT_EQ(w.AddLightTriangle(first, 0, &triangle), 2);
    EXPECT_EQ(w.SetRoomCell(first, 2, 5, 5, 'z'), 1);
    Standin::Level::Free(Image());
    ASSERT_TRUE(Standin::Level::Load(Image(), "levels/rooms.lvl"));
    // The new level's arrays, changed by another hand since, must stay as they are.
    Body(1).boxCount = 1;
    Body(0).lightTriangleCount = 1;
    const Standin::Level::Snapshot reloaded = Standin::Level::Take(Image());
    Drop(first);
    EXPECT_EQ(Changed(reloaded), std::vector<std::string>{});
    Body(1).boxCount = 3;
    Body(0).lightTriangleCount = 2;

    // A change in a newer level takes a backup of its own in place of the stale one, and the
    // unload puts that back.
    EXPECT_EQ(w.SetRoomBox(second, 0, 0, &box), 1);
    Standin::Level::Free(Image());
    ASSERT_TRUE(Standin::Level::Load(Image(), "levels/rooms.lvl"));
    const Standin::Level::Snapshot fresh = Standin::Level::Take(Image());
    EXPECT_EQ(w.SetRoomBox(second, 0, 0, &box), 1);
    EXPECT_NE(Changed(fresh), std::vector<std::string>{});
    Drop(second);
    EXPECT_EQ(Changed(fresh), std::vector<std::string>{});
}

}  // namespace

namespace {

// A change of the room being built (index -1 during a room parse) is put back only while that
// same room is being built; another room's parse does not receive it.
TEST_F(RoomsTest, ABackupOfTheRoomBeingBuiltIsAppliedOnlyWhileThatRoomIsBeingBuilt) {
    auto* built = reinterpret_cast<RoomBody*>(&Body(2));
    auto* another = reinterpret_cast<RoomBody*>(&Body(0));
    const std::vector<uint8_t> boxes = Boxes(2);
    const std::vector<uint8_t> others = Boxes(0);
    const RoomBoxRecord box = Box(9, 9.0f);
    for (RoomBody* buildingAtUnload : {built, another}) {
        World::SetRoomBeingBuilt(built);
        EXPECT_EQ(w.SetRoomBox(first, -1, 0, &box), 1);
        EXPECT_EQ(Body(2).boxes[0].word0, 9);
        World::SetRoomBeingBuilt(buildingAtUnload);
        Drop(first);
        World::SetRoomBeingBuilt(nullptr);
        EXPECT_EQ(Boxes(2) == boxes, buildingAtUnload == built);
        EXPECT_EQ(Boxes(0), others);
    }
}

}  // namespace
