// The world through the real loader library and a real archive: a mod subscribed in its
// OxelInit hears the level load, a room change and the free, reading the level as it hears;
// after shutdown the level routines open with the game's own bytes again and fire nothing.
#include <algorithm>
#include <cstring>

#include "modhost/ModHostSession.h"
#include "standin/world/level/Level.h"
#include "standin/memory/Allocator.h"
#include "standin/world/level/LevelControlRoutines.h"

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

// sample_world adds a box to the room it is in: an append answers 0 both for a first box and
// for a failure, so the mod tells them apart by the last error. The game's allocator refusing
// the grown array is a failure it must not log as "ok".
TEST_F(WorldSession, SampleWorldLogsAFailedAppendWithItsReason) {
    Install({"sample_world"}, SAMPLE_MODS);
    ASSERT_TRUE(BootAndLoadMods());
    ASSERT_TRUE(Standin::Level::Load(image, Standin::LevelControl::kKnownLevels[0]));
    ASSERT_EQ(Standin::Level::ActivateRoom(image, 1, 0), 1);
    for (int frame = 0; frame < 2; ++frame) Tick();
    Standin::Allocator::RefuseAt(1);
    Tick();
    Standin::Allocator::RefuseAt(0);
    const std::vector<std::string> lines = Lines();
    const auto box = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("[sample_world] added box ") != std::string::npos;
    });
    ASSERT_NE(box, lines.end());
    EXPECT_EQ(box->find("(ok)"), std::string::npos) << *box;
    EXPECT_NE(box->find("(the room would not take another box)"), std::string::npos) << *box;
    const auto triangle = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("[sample_world] added light triangle ") != std::string::npos;
    });
    ASSERT_NE(triangle, lines.end());
    EXPECT_NE(triangle->find("(ok)"), std::string::npos) << *triangle;
    Standin::Level::Free(image);
    ShutDown();
}

}  // namespace
