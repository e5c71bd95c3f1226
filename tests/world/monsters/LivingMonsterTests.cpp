// Living monsters of the current room as a mod sees them: numbered in list order without the
// dead, described, kept under one handle while they live, found by name and cell, their 49
// properties (the speed rule first), boxes, steps and animations; and the placements of a room.
#include "MonstersFixture.h"

#include <cstring>
#include <functional>

#include "ChildProcess.h"
#include "MappedPages.h"
#include "PropertyValues.h"
#include "platform/posix/PosixControl.h"
#include "standin/models/GameAnims.h"
#include "standin/world/player/PlayerRoutines.h"

namespace {

using PropertyValues::Floats;
using PropertyValues::Int;

// Three living monsters are placed after whatever the level brings, so the spider is at index
// first, the bat at first + 1 and the mummy at first + 2; first + 3 is one past the end and serves
// as the missing monster. In the list of placements they are the last three.
class LivingMonsters : public MonstersTest {
protected:
    void SetUp() override {
        MonstersTest::SetUp();
        ReadTable();
        LoadLevel();
        first = M().GetCount(mod);  // the level's own monsters come first
        spider = Standin::Monsters::PlaceLiving(Image(), "spider", 15, 7);
        bat = Standin::Monsters::PlaceLiving(Image(), "bat", 20, 5);
        mummy = Standin::Monsters::PlaceLiving(Image(), "mummy", 3, 3);
        ASSERT_NE(spider, nullptr);
        ASSERT_NE(bat, nullptr);
        ASSERT_NE(mummy, nullptr);
        ASSERT_EQ(M().GetCount(mod), first + 3);
    }
    static Standin::MonsterPlacementRecord* PlacementOf(Standin::GameEntity* entity) {
        return static_cast<Standin::MonsterPlacementRecord*>(entity->placement);
    }
    // The entity's own speed, copied out of the raw bytes with memcpy rather than read through a
    // cast pointer. It is a different number from the placement's spawnSpeed.
    static float EntitySpeed(Standin::GameEntity* entity) {
        float speed = 0;
        std::memcpy(&speed, reinterpret_cast<uint8_t*>(entity) + 0x224, sizeof speed);
        return speed;
    }
    // Get is told the record's length through size, so it is set before the call. A failure is
    // recorded with the mod's error and the test goes on, because ASSERT cannot be used in a
    // function that returns a value.
    MonsterInfo Info(int index) {
        MonsterInfo info{};
        info.size = sizeof info;
        EXPECT_EQ(M().Get(mod, index, &info), 1) << Error(mod);
        return info;
    }

    int first = 0;
    Standin::GameEntity* spider = nullptr;
    Standin::GameEntity* bat = nullptr;
    Standin::GameEntity* mummy = nullptr;
};

TEST_F(LivingMonsters, EachIsDescribedAndAnIndexPastThemIsNamedWithTheCount) {
    const MonsterInfo info = Info(first);
    EXPECT_EQ(info.size, 72u);
    EXPECT_STREQ(info.name, "spider");
    EXPECT_STREQ(info.species, "spider");
    EXPECT_FLOAT_EQ(info.position[0], spider->position[0]);
    EXPECT_EQ(info.facing, 1);
    EXPECT_EQ(info.hasState, 0);
    EXPECT_NE(info.handle, 0u);
    EXPECT_EQ(info.livingIndex, first);
    // The placed index counts the dead too and the living index does not, so it is worked out on
    // its own: the spider is the third placement from the end.
    EXPECT_EQ(info.placedIndex, M().GetPlacedCount(mod, -1) - 3);
    PlacementOf(mummy)->state = 4;
    const MonsterInfo mummyInfo = Info(first + 2);
    EXPECT_EQ(mummyInfo.hasState, 1);
    EXPECT_EQ(mummyInfo.state, 4);
    MonsterInfo out{};
    out.size = sizeof out;
    // The message carries the index asked for and the living count: with first at 2 it would be
    // monster 9 of a room that has 5.
    EXPECT_EQ(M().Get(mod, first + 7, &out), 0);
    EXPECT_EQ(Error(mod), "1 there is no monster " + std::to_string(first + 7) +
                                  "; the room has " + std::to_string(first + 3));
    EXPECT_EQ(M().Get(mod, first, nullptr), 0);
    EXPECT_EQ(Error(mod), "2 Get was given nowhere to put the monster");
}

TEST_F(LivingMonsters, ADeadPlacementLeavesTheNumberingButKeepsItsPlacedIndex) {
    const int placedBat = Info(first + 1).placedIndex;
    const uint32_t mummyHandle = Info(first + 2).handle;
    // The live word is cleared but the entry stays in the list, which is why the bat still has its
    // placed index below.
    PlacementOf(bat)->live = 0;
    EXPECT_EQ(M().GetCount(mod), first + 2);
    EXPECT_STREQ(Info(first + 1).name, "mummy") << "the monsters after it move down";
    EXPECT_EQ(Info(first + 1).handle, mummyHandle) << "and keep their handles";
    MonsterInfo placed{};
    placed.size = sizeof placed;
    ASSERT_EQ(M().GetPlaced(mod, -1, placedBat, &placed), 1);
    EXPECT_STREQ(placed.name, "bat");
    EXPECT_EQ(placed.livingIndex, -1);
    EXPECT_EQ(placed.placedIndex, placedBat);
    EXPECT_EQ(M().GetPlaced(mod, -1, 999, &placed), 0);
    EXPECT_EQ(Error(mod), "0 ");
}

TEST_F(LivingMonsters, HandlesLastWhileTheMonsterLives) {
    const uint32_t h = M().GetHandle(mod, first);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(M().GetHandle(mod, first), h);
    EXPECT_EQ(M().IndexOfHandle(mod, h), first);
    EXPECT_EQ(M().GetHandle(mod, first + 3), 0u);
    EXPECT_EQ(Error(mod), "1 there is no monster " + std::to_string(first + 3) + " in this room");
    // Handle 0 is what a failed GetHandle or Find answers, so asking for it is a bad argument (2);
    // a handle that was once good is merely gone (1).
    EXPECT_EQ(M().IndexOfHandle(mod, 0), -1);
    EXPECT_EQ(Error(mod), "2 monster 0 is not in this room any more");
    // Setting taken removes the spider from the living without touching its live word, and its
    // handle is refused. Clearing it does not revive the old handle, so a mod must ask for a new
    // one.
    spider->taken = 1;
    EXPECT_EQ(M().IndexOfHandle(mod, h), -1);
    EXPECT_EQ(Error(mod), "1 monster " + std::to_string(h) + " is not in this room any more");
    spider->taken = 0;
    EXPECT_NE(M().GetHandle(mod, first), h) << "a monster that comes back is another one";
}

TEST_F(LivingMonsters, FindTakesANameAndOptionallyItsCell) {
    const uint32_t spiderHandle = M().GetHandle(mod, first);
    // Find answers with a handle, and 0 for no match; FindPlaced further down answers with a
    // placement index, and -1 for no match, since 0 is a valid index.
    EXPECT_EQ(M().Find(mod, "spider_15_7"), spiderHandle);
    EXPECT_EQ(M().Find(mod, "spider"), spiderHandle);
    EXPECT_EQ(M().Find(mod, "spider_15_8"), 0u);
    EXPECT_EQ(Error(mod), "1 no 'spider' is standing on 15,8 in this room");
    EXPECT_EQ(M().Find(mod, "owl"), 0u);
    EXPECT_EQ(Error(mod), "1 no 'owl' is standing in this room");
    EXPECT_EQ(M().Find(mod, "spider_x"), 0u) << "no cell: the whole text is the name";
    EXPECT_EQ(Error(mod), "1 no 'spider_x' is standing in this room");
    EXPECT_EQ(M().Find(mod, ""), 0u);
    EXPECT_EQ(Error(mod), "2 Find wants a name and a cell, like 'spider_15_7'");
    // Within 0.05 of the cell's centre only.
    PlacementOf(spider)->position[0] += 0.06f;
    // The spider now stands 0.06 off the centre of 15,7, so the cell no longer matches. A bare
    // name has no position to compare and still finds it.
    EXPECT_EQ(M().Find(mod, "spider_15_7"), 0u);
    EXPECT_EQ(M().Find(mod, "spider"), spiderHandle);
    const int placedSpider = M().GetPlacedCount(mod, -1) - 3;
    EXPECT_EQ(M().FindPlaced(mod, -1, "bat_20_5"), placedSpider + 1);
    EXPECT_EQ(M().FindPlaced(mod, -1, "bat_20_6"), -1);
    EXPECT_EQ(Error(mod), "1 room -1 was given no 'bat' on 20,6");
    EXPECT_EQ(M().FindPlaced(mod, 0, "owl"), -1);
    EXPECT_EQ(Error(mod), "1 room 0 was given no 'owl'");
    EXPECT_EQ(M().FindPlaced(mod, 0, nullptr), -1);
    EXPECT_EQ(Error(mod), "2 FindPlaced wants a name and a cell, like 'spider_15_7'");
}

// Mods look for their monster every frame: a Find reads each living monster once, so its
// readability checks grow with the monsters in the room, not with their square.
TEST_F(LivingMonsters, FindReadsEachMonsterOnce) {
    const auto queries = [&](const char* text) {
        const uint32_t before = PosixControl::RegionQueries();
        M().Find(mod, text);
        return PosixControl::RegionQueries() - before;
    };
    // No owl is in the room, so the search cannot stop early at a match and has to look at every
    // living monster, the dearest case.
    const uint32_t few = queries("owl");
    // The bats fill row 2 from column 1 to 20, then row 3 from 1 to 4 (i = 23 gives 4,3). None
    // lands on 20,5, so that cell still belongs to the fixture's bat.
    for (int i = 0; i < 24; ++i) {
        ASSERT_NE(Standin::Monsters::PlaceLiving(Image(), "bat", 1 + i % 20, 2 + i / 20), nullptr);
    }
    // The same search again: subtracting the two counts removes the fixed cost and the monsters
    // that were there before, which leaves the added bats with a limit of 24 * 6 = 144 checks.
    const uint32_t many = queries("owl");
    // 24 monsters more: a handful of checks each, where a walk from the first for every one
    // of them makes hundreds.
    EXPECT_LE(many - few, 24u * 6) << few << " before, " << many << " after";
    EXPECT_EQ(M().Find(mod, "bat_20_5"), M().GetHandle(mod, first + 1));
}

TEST_F(LivingMonsters, SpeedIsTheSpawnSpeedAndReachesTheEntityOnlyForSpeciesThatUseIt) {
    // Rows 23 and 48 are both called "speed", so the name alone does not tell which field is
    // meant; the lines below pin where the key goes. Past the last row the name is an empty
    // string, not null.
    EXPECT_EQ(M().GetPropertyCount(mod), 49);
    EXPECT_STREQ(M().GetPropertyName(mod, 0), "spawn_speed");
    EXPECT_STREQ(M().GetPropertyName(mod, 20), "tag");
    EXPECT_STREQ(M().GetPropertyName(mod, 23), "speed");
    EXPECT_STREQ(M().GetPropertyName(mod, 48), "speed");
    EXPECT_STREQ(M().GetPropertyName(mod, 49), "");
    PropertyValue read{};
    PlacementOf(spider)->spawnSpeed = 0.7f;
    ASSERT_EQ(M().GetProperty(mod, first, "speed", &read), 1);
    EXPECT_FLOAT_EQ(read.floats[0], 0.7f) << "placement +88, not entity +0x224";
    const PropertyValue two = Floats({2.0f});
    const float batEntity = EntitySpeed(bat);
    ASSERT_EQ(M().SetProperty(mod, first + 1, "speed", &two), 1);
    EXPECT_FLOAT_EQ(PlacementOf(bat)->spawnSpeed, 2.0f);
    EXPECT_FLOAT_EQ(EntitySpeed(bat), batEntity) << "a bat does not use the entity's speed";
    // The same key and value as for the bat, but on a spider the write is carried through to the
    // entity; the answer 1 does not tell the two apart.
    ASSERT_EQ(M().SetProperty(mod, first, "speed", &two), 1);
    EXPECT_FLOAT_EQ(EntitySpeed(spider), 2.0f);
    const PropertyValue none = Floats({}), whole = Int(2), far = Floats({9.0f});
    struct Case {
        int index;
        const char* key;
        const PropertyValue* value;
        const char* error;
    };
    const std::string missing = std::to_string(first + 3);
    // Kept in a variable of its own because the table stores a bare char pointer; the c_str() of a
    // temporary would dangle by the time the loop reads it.
    const std::string noMonster = "1 there is no monster " + missing + " to write 'x' on";
    // Each row has one thing wrong, so its message cannot come from another check. Code 1 is for a
    // monster or key that is not there, code 2 for a value that cannot be used.
    const Case cases[] = {
        {first, "speed", &none, "2 'speed' is one number, and was given none"},
        {first, "speed", &whole, "2 'speed' is one number, and was given something else"},
        {first, "sped", &two, "1 a monster has no property called 'sped'"},
        {first, "x", nullptr, "2 SetProperty was given no value for 'x'"},
        {first, "tag", &far, "2 'tag' would not take that value"},
        {first + 3, "x", &two, noMonster.c_str()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(M().SetProperty(mod, c.index, c.key, c.value), 0) << c.key;
        EXPECT_EQ(Error(mod), c.error);
    }
    // Entity keys reach the entity, placement keys the placement.
    ASSERT_EQ(M().SetProperty(mod, first, "x", &far), 1);
    EXPECT_FLOAT_EQ(spider->position[0], 9.0f);
    ASSERT_EQ(M().SetProperty(mod, first, "radius", &two), 1);
    EXPECT_FLOAT_EQ(PlacementOf(spider)->radius, 2.0f);
    EXPECT_EQ(M().HasProperty(mod, first, "walk_wait"), 1);
    EXPECT_EQ(M().HasProperty(mod, first, "speed"), 1);
    EXPECT_EQ(M().HasProperty(mod, first + 3, "speed"), 0);
    EXPECT_EQ(M().GetProperty(mod, first, "sped", &read), 0);
    EXPECT_EQ(Error(mod), "1 a monster has no property called 'sped'");
    EXPECT_EQ(M().GetProperty(mod, first, "x", nullptr), 0);
    EXPECT_EQ(Error(mod), "2 GetProperty was given nowhere to put 'x'");
    EXPECT_EQ(M().GetProperty(mod, first + 3, "x", &read), 0);
    EXPECT_EQ(Error(mod), "1 there is no monster " + missing + " to read 'x' off");
    // Placements by room: no error of their own.
    const int placed = M().GetPlacedCount(mod, -1) - 1;
    // walk_time holds two floats, so a single number is refused whole. The pair below is checked
    // by its second float, which a write of just the first would miss.
    ASSERT_EQ(M().SetPlacedProperty(mod, -1, placed, "walk_time", &two), 0) << "two floats";
    const PropertyValue pair = Floats({3.0f, 4.0f});
    ASSERT_EQ(M().SetPlacedProperty(mod, -1, placed, "walk_time", &pair), 1);
    EXPECT_FLOAT_EQ(PlacementOf(mummy)->walkTime[1], 4.0f);
    EXPECT_EQ(M().GetPlacedProperty(mod, -1, placed, "x", &read), 0) << "not a placement key";
    EXPECT_EQ(Error(mod), "0 ");
}

// Every property read writes its answer only into memory the mod can write: an answer record
// on a read-only page is refused (0) and the game goes on; a writable one gets the answer.
TEST_F(LivingMonsters, PropertyReadsAnswerOnlyIntoWritableMemory) {
    MappedPages pages;
    ASSERT_TRUE(pages.Map({PageKind::ReadOnly}));
    // The page can be read, so a check for readable memory alone would let the write through, and
    // it would fault.
    auto* readOnly = reinterpret_cast<PropertyValue*>(pages.Page(0));
    const int placed = M().GetPlacedCount(mod, -1) - 1;
    struct Read {
        const char* what;
        std::function<int(PropertyValue*)> call;
    };
    const Read reads[] = {
        {"GetProperty speed", [&](PropertyValue* out) {
             return M().GetProperty(mod, first, "speed", out);
         }},
        {"GetProperty of an entity key", [&](PropertyValue* out) {
             return M().GetProperty(mod, first, "x", out);
         }},
        {"GetProperty of a placement key", [&](PropertyValue* out) {
             return M().GetProperty(mod, first, "radius", out);
         }},
        {"GetPlacedProperty", [&](PropertyValue* out) {
             return M().GetPlacedProperty(mod, -1, placed, "radius", out);
         }},
        {"GetTypeProperty", [&](PropertyValue* out) {
             return M().GetTypeProperty(mod, "spider", "part_color", out);
         }},
    };
    for (const Read& read : reads) {
        // The call runs in a child so that a fault on the page ends the child with a signal and
        // not the whole test run. The exit code carries the call's answer, and 0 is the refusal.
        const ChildEnd end = RunInChild([&] { return read.call(readOnly); });
        EXPECT_EQ(end.signal, 0) << read.what;
        EXPECT_EQ(end.exitCode, 0) << read.what;
        // The same call with an ordinary record has to succeed, which shows that the page and not
        // the key or index was refused. kind starts at 0, so a non-zero one was written by the
        // call.
        PropertyValue answer{};
        EXPECT_EQ(read.call(&answer), 1) << read.what;
        EXPECT_NE(answer.kind, 0u) << read.what;
    }
}

TEST_F(LivingMonsters, BoxesStepsAndAnimations) {
    MonsterBox box{};
    box.size = sizeof box;
    // A type has three boxes, 0 to 2, but a living monster has no counterpart to box 1, so the
    // index is refused here although SetTypeBox takes it.
    EXPECT_EQ(M().GetBoxAt(mod, first, 1, &box), 0);
    EXPECT_EQ(Error(mod), "2 a living monster carries the main box and the object box, not 1");
    EXPECT_EQ(M().GetBox(mod, first, nullptr), 0);
    EXPECT_EQ(Error(mod), "2 GetBox was given nowhere to put the box");
    EXPECT_EQ(M().SetBoxAt(mod, first + 3, 0, &box), 0);
    EXPECT_EQ(Error(mod), "1 there is no monster " + std::to_string(first + 3) +
                                  " to write a box on");
    const MonsterBox wide{sizeof(MonsterBox), {-1, -2, -3, 1, 2, 3}};
    ASSERT_EQ(M().SetBoxAt(mod, first, 0, &wide), 1);
    EXPECT_FLOAT_EQ(spider->mainBox.values[5], 3.0f);
    ASSERT_EQ(M().GetBoxAt(mod, first, 0, &box), 1);
    EXPECT_FLOAT_EQ(box.values[0], -1.0f);
    // The step is handed the three words as they came and the monster's frame time.
    spider->frameTime = 0.25f;
    EXPECT_NE(M().Move(mod, first, 3, -2, 1), -1);
    const auto& step = Standin::PlayerGame::Seen();
    EXPECT_EQ(step.lastStep[0], 3);
    EXPECT_EQ(step.lastStep[1], -2);
    EXPECT_EQ(step.lastStep[2], 1);
    EXPECT_FLOAT_EQ(step.lastAmount, 0.25f);
    EXPECT_EQ(M().Move(mod, first + 3, 1, 0, 0), -1);
    EXPECT_EQ(Error(mod), "1 there is no monster " + std::to_string(first + 3) + " to move");
    // Without an animation there is nothing to play.
    ObjectAnimInfo anim{};
    anim.size = sizeof anim;
    EXPECT_EQ(M().PlayAnimation(mod, first, "walk"), 0);
    EXPECT_EQ(M().GetAnimation(mod, first, &anim), 0);
    // The Move above left an error with code 1, so "0 " shows that the animation calls clear the
    // last error even when they answer 0 themselves.
    EXPECT_EQ(Error(mod), "0 ");
    ASSERT_TRUE(Standin::GameAnims::Dress(Image(), spider, "anims/walker.anm"));
    EXPECT_EQ(M().PlayAnimation(mod, first, ""), 0);
    ASSERT_EQ(M().PlayAnimation(mod, first, "run"), 1);
    ASSERT_EQ(M().GetAnimation(mod, first, &anim), 1);
    EXPECT_NE(anim.anim, 0u);
    // The animation block keeps the sequence's address as a number, so it is turned into a pointer
    // before it is compared or followed to the name.
    const auto* block = Standin::GameAnims::BlockOf(spider);
    EXPECT_EQ(anim.sequence, reinterpret_cast<const void*>(uintptr_t{block->sequence}));
    EXPECT_STREQ(reinterpret_cast<const Standin::AnimSequenceRecord*>(uintptr_t{block->sequence})->name,
                 "run");
}

}  // namespace
