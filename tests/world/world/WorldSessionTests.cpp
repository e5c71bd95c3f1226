// The world through the real loader library and a real archive: a mod subscribed in its
// OxelInit hears the level load, a room change and the free, reading the level as it hears;
// after shutdown the level routines open with the game's own bytes again and fire nothing.
#include <cstring>

#include "modhost/ModHostSession.h"
#include "standin/world/Level.h"
#include "standin/world/LevelControlRoutines.h"

namespace {

class WorldSession : public ModHostSession {};

TEST_F(WorldSession, AModHearsTheLevelsEventsAndNothingAfterShutdown) {
    Install({"world_listener"});
    ASSERT_TRUE(BootAndLoadMods());
    ASSERT_TRUE(Logged("[INFO ] [world_listener] listening"));
    const std::string rooms = std::to_string(Standin::Level::kRoomCount);

    ASSERT_TRUE(Standin::Level::Load(image, Standin::LevelControl::kKnownLevels[0]));
    const auto& entities = Standin::Level::Entities(image);
    int32_t player = -1;
    for (size_t i = 0; i < entities.size(); ++i) {
        if (entities[i]->type == 1) player = static_cast<int32_t>(i);
    }
    const int32_t start =
        static_cast<int32_t>(Standin::Level::RoomNumbered(image, 11) - Standin::Level::RoomAt(image, 0));
    EXPECT_TRUE(Logged("[INFO ] [world_listener] loaded: " + rooms + " rooms, the player entity " +
                       std::to_string(player) + " of room " + std::to_string(start)));

    ASSERT_EQ(Standin::Level::ActivateRoom(image, 1, 0), 1);
    const int32_t next =
        static_cast<int32_t>(Standin::Level::RoomNumbered(image, 12) - Standin::Level::RoomAt(image, 0));
    EXPECT_TRUE(Logged("[INFO ] [world_listener] room " + std::to_string(next) + " after room " +
                       std::to_string(start)));
    Standin::Level::Free(image);
    EXPECT_TRUE(Logged("[INFO ] [world_listener] freed: the level has " + rooms + " rooms still"));

    ShutDown();
    EXPECT_TRUE(Logged("[INFO ] [world_listener] goodbye"));
    const uint8_t load[] = {0x6A, 0xFF, 0x68, 0xBB, 0x55, 0x4C, 0x00};
    const uint8_t free[] = {0x56, 0x57, 0x68, 0x7C, 0x8B, 0x4C, 0x00};
    EXPECT_EQ(std::memcmp(image.At<uint8_t>(Standin::kLevelLoadAddress), load, sizeof load), 0);
    EXPECT_EQ(std::memcmp(image.At<uint8_t>(Standin::kLevelFreeAddress), free, sizeof free), 0);
    ASSERT_TRUE(Standin::Level::Load(image, Standin::LevelControl::kKnownLevels[0]));
    Standin::Level::Free(image);
}

}  // namespace
