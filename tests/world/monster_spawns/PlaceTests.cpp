// Placing monsters of the game's types, taking placements out, and switching a living monster
// to another species' movement.
#include "MonsterSpawnFixture.h"

namespace {

// Names one of the game's types and leaves the other fields zero, for a test to fill in where it
// needs them.
MonsterPlaceInfo Info(const char* type, int cx, int cy) {
    MonsterPlaceInfo info{};
    info.size = sizeof info;
    info.type = type;
    info.cx = cx;
    info.cy = cy;
    return info;
}

const Standin::MonsterTypeRecord* TypeNamed(const Standin::GameImage& image, const char* name) {
    return Standin::Monsters::FindByName(image, name);
}

}  // namespace

TEST_F(MonsterSpawnTest, SpawnTakesOnlyACellOfTheRoomAndATypeTheGameHas) {
    LoadMonsterLevel();
    struct Case {
        const char* type;
        int cx, cy;
        int expected;
    };
    // The cases mark the edges of the room: columns run from 0 to 39 and rows from 0 to 28. So 40,
    // 29 and -1 are refused, while the corners (39, 28) and (0, 0) are taken.
    const Case cases[] = {{"spider", 40, 3, 0},  {"spider", -1, 3, 0}, {"spider", 3, 29, 0},
                          {"spider", 3, -1, 0},  {"dragon", 3, 3, 0},  {nullptr, 3, 3, 0},
                          {"spider", 39, 28, 1}, {"spider", 0, 0, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(M().Spawn(mod, c.type, c.cx, c.cy), c.expected)
            << (c.type != nullptr ? c.type : "(null)") << " at " << c.cx << "," << c.cy;
        // A refused cell or type is a plain 0 and sets no error code.
        EXPECT_EQ(LastCode(), 0);
    }
}

TEST_F(MonsterSpawnTest, APlacedMonsterGetsTheFieldsTheRoomReaderWouldGiveIt) {
    LoadMonsterLevel();
    const float speed = TypeNamed(Image(), "spider")->speed;
    struct Case {
        int level;
        int direction;
        float attack;
        int decor;
        float spawnSpeed;
        int dir;
        float attackDist;
    };
    // Levels 1 and 3 double the type's speed and level 2 keeps it. The direction is cut down to a
    // sign, with 0 counting as 1, so -5 gives -1 and 7 gives 1. The attack distance is given in
    // tenths, so 12 becomes 1.2, and zero or less falls back to 0.5.
    const Case cases[] = {{3, -5, 0.0f, 0, 2 * speed, -1, 0.5f},
                          {2, 0, 12.0f, 1, speed, 1, 1.2f},
                          {1, 7, -1.0f, 0, 2 * speed, 1, 0.5f}};
    int cx = 5;
    for (const Case& c : cases) {
        // Each round takes the next column, starting at 6, and the position check below uses the
        // same cx. Column 6 gives 0.6 - 2 + 0.05 = -1.35, the middle of the cell.
        MonsterPlaceInfo info = Info("spider", ++cx, 20);
        info.level = c.level;
        info.direction = c.direction;
        info.attackDistance = c.attack;
        info.decor = c.decor;
        info.tag = "placed";
        ASSERT_EQ(M().Place(mod, &info), 1);
        const auto& body = Standin::Level::Object(Image())->currentRoom->body;
        auto* const* placements = reinterpret_cast<void* const*>(uintptr_t{body.placements});
        const auto* placement = static_cast<const Standin::MonsterPlacementRecord*>(
            placements[body.placementCount - 1]);
        EXPECT_FLOAT_EQ(placement->spawnSpeed, c.spawnSpeed) << "level " << c.level;
        EXPECT_EQ(placement->dir, c.dir);
        EXPECT_FLOAT_EQ(placement->attackDist, c.attackDist);
        EXPECT_EQ(placement->decor, c.decor);
        EXPECT_EQ(placement->madeByLoader, 1);
        EXPECT_STREQ(placement->tag, "placed");
        // Compared as a pointer: the placement must refer to the game's own type record, not to a
        // copy.
        EXPECT_EQ(placement->type, TypeNamed(Image(), "spider"));
        EXPECT_FLOAT_EQ(placement->walkTime[1], 20.0f);
        EXPECT_NEAR(placement->position[0], cx * 0.1f - 2 + 0.05f, 1e-5f);
        EXPECT_FLOAT_EQ(placement->position[2], 0.2f);
        // It was spawned through the game's routine at once: a spider stands on it, facing its way.
        const Standin::GameEntity* entity = nullptr;
        for (const Standin::GameEntity* e : Standin::Level::Entities(Image())) {
            if (e->placement == placement) entity = e;
        }
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->think, ThinkOf("spider"));
    }
    MonsterPlaceInfo shortRecord = Info("spider", 3, 3);
    // The size field tells the loader how much of the record it may read, so a record too short to
    // be one is refused, as is a null pointer.
    shortRecord.size = 3;
    EXPECT_EQ(M().Place(mod, &shortRecord), 0);
    EXPECT_EQ(M().Place(mod, nullptr), 0);
}

TEST_F(MonsterSpawnTest, APlacedBatCirclesTheCellItIsGivenAtHalfTheWay) {
    LoadMonsterLevel();
    MonsterPlaceInfo info = Info("bat", 10, 10);
    info.moveA = 20;
    info.moveB = 5;
    ASSERT_EQ(M().Place(mod, &info), 1);
    const auto& body = Standin::Level::Object(Image())->currentRoom->body;
    auto* const* placements = reinterpret_cast<void* const*>(uintptr_t{body.placements});
    const auto* bat =
        static_cast<const Standin::MonsterPlacementRecord*>(placements[body.placementCount - 1]);
    // Cell (20, 5) has its middle at (0.05, 0.90) and the bat's own cell (10, 10) at (-0.95,
    // 0.40). They are about 1.118 apart, so the radius is about 0.559, the axis starts with -0.894
    // and the bat is placed halfway, at (-0.45, 0.65).
    const float centre[2] = {20 * 0.1f - 2 + 0.05f, 1.45f - 5 * 0.1f - 0.05f};
    const float own[2] = {10 * 0.1f - 2 + 0.05f, 1.45f - 10 * 0.1f - 0.05f};
    const float length = std::hypot(own[0] - centre[0], own[1] - centre[1]);
    EXPECT_NEAR(bat->radius, length / 2, 1e-5f);
    EXPECT_NEAR(bat->axis[0], (own[0] - centre[0]) / length, 1e-5f);
    EXPECT_NEAR(bat->position[0], (own[0] + centre[0]) / 2, 1e-5f);
    EXPECT_NEAR(bat->position[1], (own[1] + centre[1]) / 2, 1e-5f);
}

TEST_F(MonsterSpawnTest, PlaceInRoomOfAnotherRoomSpawnsWhenThePlayerComesIn) {
    LoadMonsterLevel();
    const MonsterPlaceInfo info = Info("skull", 8, 20);
    const int room22 = 2;  // the level's array holds 21, 11, 22, 12
    const int placedBefore = M().GetPlacedCount(mod, room22);
    ASSERT_EQ(M().PlaceInRoom(mod, room22, &info), 1);
    // The placement counts at once, although no monster stands on it until the room becomes the
    // current one.
    EXPECT_EQ(M().GetPlacedCount(mod, room22), placedBefore + 1);
    const auto& body = Standin::Level::RoomAt(Image(), room22)->body;
    auto* const* placements = reinterpret_cast<void* const*>(uintptr_t{body.placements});
    const void* placed = placements[body.placementCount - 1];
    // Looks through the entities anew on each call, because changing rooms changes which ones are
    // there. The cast on the last return gives both returns the same type, which the lambda needs.
    const auto standing = [&] {
        for (const Standin::GameEntity* entity : Standin::Level::Entities(Image())) {
            if (entity->placement == placed) return entity;
        }
        return static_cast<const Standin::GameEntity*>(nullptr);
    };
    EXPECT_EQ(standing(), nullptr);
    ASSERT_EQ(Standin::Level::ActivateRoom(Image(), 1, 1), 1);
    ASSERT_NE(standing(), nullptr);
    EXPECT_EQ(standing()->think, ThinkOf("skull"));
}

TEST_F(MonsterSpawnTest, UnplaceAndRemovePlacedTakeMonstersOut) {
    LoadMonsterLevel();
    Standin::GameEntity* spider = Named("spider");
    Standin::GameEntity* skull = Named("skull");
    ASSERT_NE(spider, nullptr);
    ASSERT_NE(skull, nullptr);
    // Unplace takes an index into the placements, which is not the living index that Kill and
    // SetMovement use.
    const int spiderPlaced = M().FindPlaced(mod, -1, "spider");
    ASSERT_GE(spiderPlaced, 0);
    EXPECT_EQ(M().Unplace(mod, -1, spiderPlaced), 1);
    EXPECT_EQ(spider->taken, 1);
    EXPECT_EQ(PlacementOf(spider)->live, 0);
    EXPECT_EQ(M().Unplace(mod, -1, spiderPlaced), 0);  // no longer live
    EXPECT_EQ(M().Unplace(mod, -1, 999), 0);

    // With a monster on it, the room's placement goes through the game's Monster_Kill.
    const int kills = M().GetKillCount(mod);
    const uint32_t gameKills = Standin::MonsterSpawns::Seen().kills;
    // Room 1 is the current room, here named by its number and not by -1. That decides how
    // RemovePlaced works: this way the game's kill runs, but the mod's kill count stays the same.
    const int skullPlaced = M().FindPlaced(mod, 1, "skull");
    EXPECT_EQ(M().RemovePlaced(mod, 1, skullPlaced), 1);
    EXPECT_EQ(Standin::MonsterSpawns::Seen().kills, gameKills + 1);
    EXPECT_EQ(skull->taken, 1);
    EXPECT_EQ(M().GetKillCount(mod), kills);
    EXPECT_EQ(M().RemovePlaced(mod, 1, skullPlaced), 0);

    // Of the current room, it is Kill by living index: the loader counts the kill.
    const int bat = M().Find(mod, "bat") != 0 ? M().IndexOfHandle(mod, M().Find(mod, "bat")) : -1;
    ASSERT_GE(bat, 0);
    EXPECT_EQ(M().RemovePlaced(mod, -1, bat), 1);
    EXPECT_EQ(M().GetKillCount(mod), kills + 1);
    EXPECT_EQ(M().RemovePlaced(mod, -1, 99), 0);
}

TEST_F(MonsterSpawnTest, SetMovementGivesAMonsterAnotherSpeciesThinkAndWhatItNeeds) {
    LoadMonsterLevel();
    Standin::GameEntity* spider = Named("spider");
    ASSERT_NE(spider, nullptr);
    const int index = IndexOf(spider);
    EXPECT_EQ(M().SetMovement(mod, index, "dragon"), 0);
    EXPECT_EQ(M().SetMovement(mod, 99, "bat"), 0);
    // Neither an unknown species nor an index out of range may change the monster's think.
    EXPECT_EQ(spider->think, ThinkOf("spider"));

    // Checked first so that the 0.5 found afterwards must come from SetMovement. A spider's
    // placement has no circle, and a bat's think needs one, so the radius and axis are filled in
    // and the placement is moved to where the spider now stands.
    ASSERT_EQ(PlacementOf(spider)->radius, 0.0f);
    ASSERT_EQ(M().SetMovement(mod, index, "bat"), 1);
    EXPECT_EQ(spider->think, ThinkOf("bat"));
    EXPECT_FLOAT_EQ(PlacementOf(spider)->radius, 0.5f);
    EXPECT_FLOAT_EQ(PlacementOf(spider)->axis[0], 1.0f);
    EXPECT_FLOAT_EQ(PlacementOf(spider)->position[0], spider->position[0]);

    // The second switch starts from the bat's movement. A mummy needs an extent to walk and a
    // running time, which starts from the first walk time.
    ASSERT_EQ(M().SetMovement(mod, index, "mummy"), 1);
    EXPECT_EQ(spider->think, ThinkOf("mummy"));
    EXPECT_FLOAT_EQ(PlacementOf(spider)->extents[0], 0.5f);
    EXPECT_FLOAT_EQ(PlacementOf(spider)->timeLeft, PlacementOf(spider)->walkTime[0]);
}
