// Taking ctrls and placements out of their rooms: the record leaves the room's array at once
// and goes to the game's free only when no ctrl of the current room stands on it; nothing the
// loader kept about it is used afterwards.
#include "CtrlsFixture.h"
#include "PropertyValues.h"
#include "standin/memory/Allocator.h"
#include "standin/world/ctrls/CtrlBodies.h"

namespace {

using PropertyValues::Float;
using Standin::ConveyerRecord;

class CtrlRemovalTest : public CtrlsTest {
protected:
    static uint32_t Freed() { return Standin::Ctrls::Seen().freed; }
    static RoomBody* CurrentBody() {
        return &Standin::Level::Object(Image())->currentRoom->body;
    }
    static bool InArray(const RoomBody* body, const void* record) {
        auto* const* placements = reinterpret_cast<void* const*>(body->placements);
        for (int32_t i = 0; i < body->placementCount; ++i) {
            if (placements[i] == record) return true;
        }
        return false;
    }
};

TEST_F(CtrlRemovalTest, ARemovedCtrlsRecordIsFreedOnlyOnceItsCtrlIsGone) {
    LoadLevel();
    const int belt = Find("conveyer");
    GameEntity* entity = Entity(belt);
    void* record = entity->placement;
    const uint32_t id = C().IdOf(mod, belt);
    const uint32_t freed = Freed();
    ASSERT_EQ(C().Remove(mod, belt), 1);
    EXPECT_FALSE(InArray(CurrentBody(), record));
    EXPECT_EQ(C().GetPlacementCount(mod, -1), 8);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(entity)[0x594], 1);
    EXPECT_EQ(C().IndexOfId(mod, id), -1);
    EXPECT_EQ(Freed(), freed);
    // The game's think lets the record go from the ctrl; the next tick frees it, once.
    Frames(3);
    EXPECT_EQ(Freed(), freed + 1);
    EXPECT_EQ(entity->placement, nullptr);
    EXPECT_EQ(C().GetPropertyCount(mod, belt), 0);

    EXPECT_EQ(C().Remove(mod, 99), 0);
    EXPECT_EQ(Error(mod), "1 there is no ctrl 99 to take away");
    EXPECT_EQ(C().RemovePlacement(mod, -1, 99), 0);
    EXPECT_EQ(Error(mod), "1 room -1 holds no placement 99");
}

TEST_F(CtrlRemovalTest, APlacementOfAnotherRoomIsFreedOnTheNextFrame) {
    LoadLevel();
    const int32_t secondRoom = 3;
    const int count = C().GetPlacementCount(mod, secondRoom);
    CtrlPlacementInfo placement{};
    placement.size = sizeof placement;
    ASSERT_EQ(C().GetPlacement(mod, secondRoom, 0, &placement), 1);
    const uint32_t freed = Freed();
    ASSERT_EQ(C().RemovePlacement(mod, secondRoom, 0), 1);
    EXPECT_EQ(C().GetPlacementCount(mod, secondRoom), count - 1);
    EXPECT_EQ(C().RoomOfId(mod, placement.id), -1);
    Frames(1);
    EXPECT_EQ(Freed(), freed + 1);

    // In the current room, a placement with a ctrl on it (the red door) goes as the ctrl's
    // Remove does.
    const int door = C().FindByTag(mod, "red_door");
    GameEntity* entity = Entity(door);
    ASSERT_EQ(C().RemovePlacement(mod, -1, 3), 1);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(entity)[0x594], 1);
    Frames(3);
    EXPECT_EQ(entity->placement, nullptr);
    EXPECT_EQ(Freed(), freed + 2);
}

// The drop writes back what the mod changed, but never into a record the game has freed: the
// freed block is handed out again and must keep what its new owner wrote.
TEST_F(CtrlRemovalTest, ARecordRemovedAndFreedGetsNothingWrittenAtTheDrop) {
    LoadLevel();
    const int belt = Find("conveyer");
    void* record = Entity(belt)->placement;
    const PropertyValue two = Float(2.0f);
    ASSERT_EQ(C().SetProperty(mod, belt, "speed", &two), 1);
    ASSERT_EQ(C().Drive(mod, belt, 0, nullptr, nullptr), 1);
    const uint32_t freed = Freed();
    ASSERT_EQ(C().Remove(mod, belt), 1);
    for (int i = 0; i < 5 && Freed() == freed; ++i) RunFrame();
    ASSERT_EQ(Freed(), freed + 1);

    auto* reused = static_cast<uint8_t*>(
        Standin::Allocator::Allocate(sizeof(ConveyerRecord), "Room", 260));
    ASSERT_EQ(reused, record) << "the freed block was not handed out again";
    std::memset(reused, 0xAB, sizeof(ConveyerRecord));
    Unload(mod);
    for (size_t i = 0; i < sizeof(ConveyerRecord); ++i) {
        ASSERT_EQ(reused[i], 0xAB) << "byte " << i << " written after the record was freed";
    }
    EXPECT_TRUE(mod->releases.empty());
    Standin::Allocator::Release(reused);
}

}  // namespace
