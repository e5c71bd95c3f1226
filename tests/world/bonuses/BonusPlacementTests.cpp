// Bonus placements: placing through the game's copier, adder and placement slot, taking and
// the level's counters, the take and spawn listeners through the game's touch and spawn
// routines, the warning for a name nothing has, and the placement key table.
#include "BonusesFixture.h"

#include "standin/memory/Allocator.h"

namespace {

// What the listeners heard and answer, by name.
struct Heard {
    // Each entry is the listener's user word, a colon and the type id, so one list shows who heard
    // a take and in which order.
    std::vector<std::string> takes;
    std::vector<std::string> spawns;
    int takeAnswer = 0;
    // Any listener gives this same answer. 1 lets the bonus in, so a test that only wants
    // placements is not disturbed.
    int spawnAnswer = 1;
};
Heard heard;

int OXEL_CALL HearTake(const BonusTakeEvent* event, void* user) {
    heard.takes.push_back(std::string(static_cast<const char*>(user)) + ":" + event->typeId);
    return heard.takeAnswer;
}

// Records the tag where HearTake records the type id, so two placements of one type can be told
// apart.
int OXEL_CALL HearSpawn(const BonusSpawnEvent* event, void* user) {
    heard.spawns.push_back(std::string(static_cast<const char*>(user)) + ":" + event->tag);
    return heard.spawnAnswer;
}

class BonusPlacements : public BonusesTest {
protected:
    void SetUp() override {
        BonusesTest::SetUp();
        // heard outlives a test; a fresh one also puts both answers back to their defaults.
        heard = Heard{};
        ReadTable();
        LoadLevel();
        ledger = Standin::Bonuses::Seen();
    }

    // Places a bonus of the type in the current room; the new placement, or null.
    Standin::BonusPlacementRecord* Placed(const char* typeId, const char* tag = "",
                                          int decor = 0) {
        BonusPlacementRequest request = Request(typeId, 20, 26, tag);
        request.decor = decor;
        // A new placement goes to the end of the array, so the count before the call is its index.
        // The check that the count grew by exactly one keeps that true.
        const int before = PlacementCount();
        if (B().Place(mod, &request) != 1 || PlacementCount() != before + 1) return nullptr;
        return PlacementOf(before);
    }

    Standin::Bonuses::Ledger ledger;
};

TEST_F(BonusPlacements, APlacedBonusIsTheGamesOwnAndItsEntityIsMadeNow) {
    // The room has columns 0 to 39 and rows 0 to 28, so 40 and 29 are each the first value
    // outside. The accepted call below uses the far corner, 39 and 28.
    EXPECT_EQ(B().Spawn(mod, "b_bonus", 40, 3), 0);
    EXPECT_EQ(B().Spawn(mod, "b_bonus", 3, 29), 0);
    EXPECT_EQ(B().Spawn(mod, "b_none", 3, 3), 0);
    EXPECT_EQ(B().Spawn(mod, nullptr, 3, 3), 0);
    const int before = PlacementCount();
    ASSERT_EQ(B().Spawn(mod, "b_mega", 39, 28), 1);
    ASSERT_EQ(PlacementCount(), before + 1);
    Standin::BonusPlacementRecord* placement = PlacementOf(before);
    EXPECT_STREQ(placement->name, "mega_bonus");
    // The placement points at the row in the game's own table, not at a copy.
    EXPECT_EQ(placement->type, &Standin::Bonuses::Table(Image())[1]);
    // Column 39 starts at 39 * 0.1 - 2.0 = 1.9, and half a cell more gives the centre, 1.95.
    EXPECT_FLOAT_EQ(placement->position[0], 39 * 0.1f - 2.0f + 0.05f);
    EXPECT_FLOAT_EQ(placement->position[2], 0.1f);
    ASSERT_TRUE(Standin::Allocator::Find(placement).has_value()) << "the game's memory";
    Standin::GameEntity* entity = EntityOn(placement);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->touch, Image().Address(Standin::kBonusOnTouchAddress));
    // Another room's placement waits for the game to build that room.
    const int spawned = Standin::Bonuses::Seen().spawned;
    BonusPlacementRequest request = Request("b_bonus", 4, 4);
    EXPECT_EQ(B().PlaceInRoom(mod, 0, &request), 1);
    // Room 0 is not the current room, so its array grows but no entity is made. Room 9 does not
    // exist.
    EXPECT_EQ(Standin::Bonuses::Seen().spawned, static_cast<uint32_t>(spawned));
    EXPECT_EQ(B().PlaceInRoom(mod, 9, &request), 0);
}

TEST_F(BonusPlacements, TakingCountsTheItemByNameAndDecorNotAtAll) {
    struct Case {
        const char* typeId;
        int decor;
        // The change in each counter from one take: a key lowers only other, and a mega bonus
        // placed as decor lowers none.
        Standin::Bonuses::ItemsLeft change;
    };
    for (const Case& c : {Case{"b_bonus", 0, {-1, 0, 0}}, Case{"b_mega", 0, {0, -1, 0}},
                          Case{"b_key", 0, {0, 0, -1}}, Case{"b_mega", 1, {0, 0, 0}}}) {
        Standin::BonusPlacementRecord* placement = Placed(c.typeId, "", c.decor);
        ASSERT_NE(placement, nullptr);
        // Read after placing, so whatever placing does to the counters stays out of the
        // difference.
        const Standin::Bonuses::ItemsLeft before = Standin::Bonuses::Left(Image());
        ASSERT_EQ(B().Take(mod, PlacementCount() - 1), 1) << c.typeId;
        const Standin::Bonuses::ItemsLeft after = Standin::Bonuses::Left(Image());
        EXPECT_EQ(after.bonuses - before.bonuses, c.change.bonuses) << c.typeId << c.decor;
        EXPECT_EQ(after.megaBonuses - before.megaBonuses, c.change.megaBonuses) << c.typeId;
        EXPECT_EQ(after.other - before.other, c.change.other) << c.typeId;
        EXPECT_EQ(placement->live, 0);
        EXPECT_EQ(EntityOn(placement)->taken, 1);
        // A second take is refused because live is already 0; otherwise the same item would be
        // counted off twice.
        EXPECT_EQ(B().Take(mod, PlacementCount() - 1), 0) << "not live any more";
    }
    EXPECT_EQ(B().Take(mod, 0), 0) << "a door";
    EXPECT_EQ(B().TakeInRoom(mod, 0, 99), 0);
}

TEST_F(BonusPlacements, TakeListenersDecideHowATouchEnds) {
    // Static, so the user words still point at valid text for as long as the listeners stay
    // subscribed, even after the test body has returned.
    static char first[] = "first", second[] = "second";
    const uint32_t one = B().OnTake(mod, &HearTake, first);
    ASSERT_NE(one, 0u);
    ASSERT_NE(B().OnTake(other, &HearTake, second), 0u);
    EXPECT_EQ(B().OnTake(mod, nullptr, nullptr), 0u);
    struct Case {
        int answer;
        int touched;
        int taken;
        size_t scores;
        std::vector<std::string> heard;
    };
    // Both listeners give the same answer, so the heard column shows where the walk ended. IGNORED
    // and TAKEN stop it at the first, and TAKEN removes the bonus without a score. Only GAME goes
    // on to the second listener and then to the game's own touch, which scores.
    const Case cases[] = {
        {OXEL_TAKE_IGNORED, 0, 0, 0, {"first:b_bonus"}},
        {OXEL_TAKE_TAKEN, 1, 1, 0, {"first:b_bonus"}},
        {OXEL_TAKE_GAME, 1, 1, 1, {"first:b_bonus", "second:b_bonus"}},
    };
    for (const Case& c : cases) {
        heard.takes.clear();
        heard.takeAnswer = c.answer;
        Standin::BonusPlacementRecord* placement = Placed("b_bonus");
        ASSERT_NE(placement, nullptr);
        // The list of scores keeps growing over the cases, so only the difference belongs to this
        // touch.
        const size_t scores = Standin::Bonuses::Seen().scored.size();
        EXPECT_EQ(Touch(EntityOn(placement)), c.touched) << c.answer;
        EXPECT_EQ(EntityOn(placement)->taken, c.taken) << c.answer;
        EXPECT_EQ(placement->live, 1 - c.taken) << c.answer;
        EXPECT_EQ(Standin::Bonuses::Seen().scored.size() - scores, c.scores) << c.answer;
        EXPECT_EQ(heard.takes, c.heard) << c.answer;
    }
    // Releases the first listener only; the one of the other mod must still hear the next touch.
    B().Release(mod, one);
    heard.takes.clear();
    Standin::BonusPlacementRecord* placement = Placed("b_bonus");
    Touch(EntityOn(placement));
    EXPECT_EQ(heard.takes, std::vector<std::string>{"second:b_bonus"});
    // Only the player takes: another entity touching is no take.
    heard.takes.clear();
    Standin::GameEntity* bonus = EntityOn(Placed("b_bonus"));
    // The bonus is passed as its own toucher, which is enough for it not to be the player.
    EXPECT_EQ(Standin::Bonuses::TouchEntity(bonus, bonus), 0);
    EXPECT_TRUE(heard.takes.empty());
}

TEST_F(BonusPlacements, AZeroFromASpawnListenerKeepsTheBonusAwayAndEndsTheWalk) {
    static char first[] = "first", second[] = "second";
    ASSERT_NE(B().OnSpawn(mod, &HearSpawn, first), 0u);
    ASSERT_NE(B().OnSpawn(other, &HearSpawn, second), 0u);
    EXPECT_EQ(B().OnSpawn(mod, nullptr, nullptr), 0u);
    heard.spawnAnswer = 0;
    const uint32_t spawned = Standin::Bonuses::Seen().spawned;
    // Placing succeeds even though the spawn is refused: the record stays in the room's array,
    // just without an entity.
    Standin::BonusPlacementRecord* placement = Placed("b_bonus", "kept away");
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(EntityOn(placement), nullptr);
    EXPECT_EQ(Standin::Bonuses::Seen().spawned, spawned);
    // The zero from the first listener settles it, so the second is not asked.
    EXPECT_EQ(heard.spawns, std::vector<std::string>{"first:kept away"});
    heard.spawnAnswer = 1;
    heard.spawns.clear();
    EXPECT_NE(EntityOn(Placed("b_bonus", "let in")), nullptr);
    EXPECT_EQ(heard.spawns, (std::vector<std::string>{"first:let in", "second:let in"}));
}

TEST_F(BonusPlacements, ANameNoTypeAndNoKindHasIsReportedOnce) {
    Standin::BonusPlacementRecord* placement = Placed("b_bonus");
    ASSERT_NE(placement, nullptr);
    std::strcpy(placement->name, "b_ghost");
    // The type has to go along with the name, since it would still point at the row of b_bonus.
    placement->type = nullptr;
    const std::string warning =
        "[WARN ] Bonuses: nothing in the bonus table is named 'b_ghost', so every placement "
        "asking for it is skipped";
    // Two spawns ask for the same missing name, and the log may hold the warning only once.
    Standin::Bonuses::Spawn(Image(), placement);
    Standin::Bonuses::Spawn(Image(), placement);
    EXPECT_EQ(CountLogged(warning), 1u);
}

TEST_F(BonusPlacements, PlacementsAreReadAndWrittenThroughTheirKeyTable) {
    Standin::BonusPlacementRecord* placement = Placed("b_clock", "tagged");
    ASSERT_NE(placement, nullptr);
    const int n = PlacementCount() - 1;
    BonusPlacementInfo info{};
    // The caller states the size of the struct before the call, as with the placement requests.
    info.size = sizeof info;
    ASSERT_EQ(B().GetPlacement(mod, n, &info), 1);
    // The name and the type id differ: the record carries "clock", while the table lists the type
    // as "b_clock".
    EXPECT_STREQ(info.name, "clock");
    EXPECT_STREQ(info.typeId, "b_clock");
    EXPECT_STREQ(info.tag, "tagged");
    EXPECT_EQ(info.typed, 1);
    EXPECT_EQ(info.live, 1);
    // Zero means no registered kind; a bonus of the game's table has a type instead.
    EXPECT_EQ(info.kind, 0u);
    EXPECT_EQ(B().GetPlacement(mod, 0, &info), 0) << "a door is no bonus";
    // As a room, -1 is the current one here and in the property calls below.
    EXPECT_EQ(B().GetPlacementCount(mod, -1), PlacementCount());
    // Ten properties have the indices 0 to 9, so 9 is the last with a name and 10 gives null.
    EXPECT_EQ(B().GetPlacementPropertyCount(mod), 10);
    EXPECT_STREQ(B().GetPlacementPropertyName(mod, 9), "texture");
    EXPECT_EQ(B().GetPlacementPropertyName(mod, 10), nullptr);
    PropertyValue value{OXEL_VALUE_FLOATS, 1, 0, {3.5f}, nullptr};
    ASSERT_EQ(B().SetPlacementProperty(mod, -1, n, "time", &value), 1);
    // Keys are compared with their case, so "Time" is not "time".
    EXPECT_EQ(B().SetPlacementProperty(mod, -1, n, "Time", &value), 0);
    EXPECT_EQ(B().SetPlacementProperty(mod, -1, 0, "time", &value), 0) << "a door";
    PropertyValue read{};
    ASSERT_EQ(B().GetPlacementProperty(mod, -1, n, "time", &read), 1);
    EXPECT_FLOAT_EQ(read.floats[0], 3.5f);
    PropertyValue name{OXEL_VALUE_TEXT, 0, 0, {}, "renamed"};
    // The name can be read but not written, while the same text is accepted for the tag.
    EXPECT_EQ(B().SetPlacementProperty(mod, -1, n, "name", &name), 0);
    EXPECT_EQ(B().SetPlacementProperty(mod, -1, n, "tag", &name), 1);
    // Read from the record itself, to show that the write reached the game's memory.
    EXPECT_STREQ(placement->tag, "renamed");
}

}  // namespace
