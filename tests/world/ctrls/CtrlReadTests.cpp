// Reading the current room's ctrls and a room's ctrl placements, their keys, and the values a
// mod's changes replaced, written back at its drop only in the level they were taken in.
#include <deque>

#include "CtrlsFixture.h"
#include "PropertyValues.h"
#include "standin/world/ctrls/CtrlBodies.h"

namespace {

using PropertyValues::Float;
using PropertyValues::Int;
using PropertyValues::Text;
using Standin::ConveyerRecord;
using Standin::DoorRecord;
using Standin::LiftRecord;

TEST_F(CtrlsTest, TheCurrentRoomsCtrlsAreReadFoundAndCounted) {
    // With no level loaded there is no room to look through, and the answer is a plain 0.
    EXPECT_EQ(C().Count(mod), 0);
    LoadLevel();
    // The first room's file: a door, a ladder, a lift, a belt, a platform and a note (the
    // beacon is a mod's kind the game does not know); the room held a door, a note and a belt
    // placed before, with nothing standing on them.
    ASSERT_EQ(C().Count(mod), 6);
    // A room of -1 means the current one. The 9 are the 3 placed before and the 6 from the file,
    // in that order: the file's door is placement 3, its ladder 4, its lift 5, its belt 6, its
    // platform 7 and its note 8. The first 3 have no entity, so Count gives 6.
    EXPECT_EQ(C().GetPlacementCount(mod, -1), 9);

    const int door = C().FindByTag(mod, "red_door");
    ASSERT_GE(door, 0);
    CtrlInfo info{};
    info.size = sizeof info;
    ASSERT_EQ(C().Get(mod, door, &info), 1);
    EXPECT_STREQ(info.name, "door_red");
    EXPECT_STREQ(info.tag, "red_door");
    EXPECT_EQ(info.entityIndex, door + 3);  // the player, a bonus and a monster come first
    EXPECT_EQ(info.cellX, 30);
    EXPECT_EQ(info.hidden, 0);
    EXPECT_NE(info.id, 0u);
    // The index and the id lead to each other while the ctrl stands in the current room.
    EXPECT_EQ(C().IdOf(mod, door), info.id);
    EXPECT_EQ(C().IndexOfId(mod, info.id), door);

    // A name is matched by its beginning, and the first match wins: "l" fits both the ladder and
    // the lift, and the ladder comes first.
    EXPECT_EQ(C().FindByName(mod, "l", 0), C().FindByName(mod, "ladder", 0));
    // A start below 0 is taken as 0.
    EXPECT_EQ(C().FindByName(mod, "lift", -5), C().FindByName(mod, "lift", 0));
    // The search begins at the index it is given, so starting one past the ladder finds no other.
    EXPECT_EQ(C().FindByName(mod, "ladder", C().FindByName(mod, "ladder", 0) + 1), -1);
    EXPECT_EQ(C().FindByName(mod, "nothing", 0), -1);
    // Unlike a name, a tag has to match whole: "red_doo" does not find "red_door".
    EXPECT_EQ(C().FindByTag(mod, "red_doo"), -1);
    // Finding nothing is an answer, not an error, so none of the searches above left a code
    // behind.
    EXPECT_EQ(mod->lastErrorCode, 0);

    // The room's seventh ctrl placement is the file's belt; a placement of another room has its
    // id too.
    CtrlPlacementInfo placement{};
    placement.size = sizeof placement;
    ASSERT_EQ(C().GetPlacement(mod, -1, 6, &placement), 1);
    EXPECT_EQ(placement.blockId, 1);
    EXPECT_STREQ(placement.blockName, "conveyer");
    EXPECT_STREQ(placement.tag, "");
    ASSERT_EQ(C().GetPlacement(mod, -1, 7, &placement), 1);
    EXPECT_STREQ(placement.tag, "flicker");
    const int32_t secondRoom = 3;  // room 12 in the array order 21, 11, 22, 12
    ASSERT_EQ(C().GetPlacement(mod, secondRoom, 0, &placement), 1);
    EXPECT_NE(placement.id, 0u);
    EXPECT_EQ(C().RoomOfId(mod, placement.id), secondRoom);
    // The id is valid, but its record is in a room that is not the current one, so it has a room
    // and no index.
    EXPECT_EQ(C().IndexOfId(mod, placement.id), -1);
    EXPECT_EQ(C().RoomOfId(mod, 9999), -1);
}

TEST_F(CtrlsTest, ReadsRefuseWhatIsNotThere) {
    LoadLevel();
    CtrlInfo info{};
    info.size = sizeof info;
    CtrlPlacementInfo placement{};
    placement.size = sizeof placement;
    CtrlBox box{};
    box.size = sizeof box;
    struct Case {
        const char* what;
        std::function<int()> call;
        std::string error;
    };
    // The numbers lie just past what exists: the level has rooms 0 to 3 and the current room has
    // placements 0 to 8. FindByTag answers -1 when refused, so its case adds 1 to fit the common
    // check for 0.
    const std::vector<Case> cases = {
        {"Get of no ctrl", [&] { return C().Get(mod, 99, &info); },
         "1 there is no ctrl 99 in this room"},
        {"Get to nowhere", [&] { return C().Get(mod, 0, nullptr); },
         "2 Get was given nowhere to put it"},
        {"GetBox of no ctrl", [&] { return C().GetBox(mod, -1, &box); },
         "1 there is no ctrl -1 to read a box off"},
        {"GetBox to nowhere", [&] { return C().GetBox(mod, 0, nullptr); },
         "2 GetBox was given nowhere to put it"},
        {"GetPlacement of no placement", [&] { return C().GetPlacement(mod, -1, 9, &placement); },
         "1 room -1 holds no placement 9"},
        {"GetPlacement of no room", [&] { return C().GetPlacement(mod, 4, 0, &placement); },
         "1 room 4 holds no placement 0"},
        {"GetPlacement to nowhere", [&] { return C().GetPlacement(mod, -1, 0, nullptr); },
         "2 GetPlacement was given nowhere to answer"},
        {"FindByTag of nothing", [&] { return C().FindByTag(mod, nullptr) + 1; },
         "2 FindByTag was given no tag to look for"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(Error(mod), c.error) << c.what;
    }
    // These calls answer for something missing with a plain 0 or -1 and set no error, unlike the
    // ones in the table.
    EXPECT_EQ(C().IdOf(mod, 99), 0u);
    EXPECT_EQ(C().IndexOfId(mod, 0), -1);
    EXPECT_EQ(C().GetPlacementCount(mod, 4), 0);
    EXPECT_EQ(C().GetDriver(mod, 99), 0);
    EXPECT_EQ(mod->lastErrorCode, 0);
}

TEST_F(CtrlsTest, ARoomOfMoreThan400CtrlsCountsOnly400) {
    LoadLevel();
    GameLevel* level = Standin::Level::Object(Image());
    // Kept so that the level's own list can be put back at the end of the test.
    GameEntity* first = level->firstEntity;
    std::deque<GameEntity> many(401);
    // Links 401 entities of type 4, the type counted as a ctrl, into one list that ends in null.
    // That is one more than the limit, so the last of them must be left out.
    for (size_t i = 0; i < many.size(); ++i) {
        many[i].type = 4;
        many[i].next = i + 1 < many.size() ? &many[i + 1] : nullptr;
    }
    level->firstEntity = &many[0];
    EXPECT_EQ(C().Count(mod), 400);
    // The search meets the same overlong list and has to come to an end with nothing found.
    EXPECT_EQ(C().FindByName(mod, "x", 0), -1);
    // The entities above die with this test, so the level must not be left pointing at them. The
    // checks before this are EXPECTs, which do not leave the test on failure, so this line is
    // reached.
    level->firstEntity = first;
}

TEST_F(CtrlsTest, KeysAreReadAndWrittenThroughTheirBlocksTable) {
    LoadLevel();
    const int belt = Find("conveyer");
    const int door = C().FindByTag(mod, "red_door");
    const int note = Find("note");
    ASSERT_GE(belt, 0);
    PropertyValue value{};
    // The value goes both ways through the key's row: 0.5 is read from the belt's record, and the
    // 2.0 set next is looked for in the record itself, not by asking again.
    ASSERT_EQ(C().GetProperty(mod, belt, "speed", &value), 1);
    EXPECT_FLOAT_EQ(value.floats[0], 0.5f);
    const PropertyValue faster = Float(2.0f);
    ASSERT_EQ(C().SetProperty(mod, belt, "speed", &faster), 1);
    EXPECT_FLOAT_EQ(RecordOf<ConveyerRecord>(belt)->speed, 2.0f);
    ASSERT_EQ(C().GetProperty(mod, door, "door", &value), 1);
    EXPECT_STREQ(value.text, "door_red");
    // Seven keys have the indexes 0 to 6, so asking for the name at 7 is one too far and gives an
    // empty string.
    EXPECT_EQ(C().GetPropertyCount(mod, door), 7);
    EXPECT_STREQ(C().GetPropertyName(mod, door, 5), "tag");
    EXPECT_STREQ(C().GetPropertyName(mod, door, 7), "");
    // Placement 0 is the door placed before the file was read. It has no entity, yet its keys are
    // counted from its record just as for a standing door.
    EXPECT_EQ(C().GetPlacementPropertyCount(mod, -1, 0), 7);
    EXPECT_STREQ(C().GetPlacementPropertyName(mod, -1, 6, 0), "speed");

    // A note's text has no room the game told of: read, never written.
    const PropertyValue words = Text("changed");
    // The write is turned down with 0 but leaves no error, so a caller has to look at the return
    // value.
    EXPECT_EQ(C().SetProperty(mod, note, "text", &words), 0);
    EXPECT_EQ(mod->lastErrorCode, 0);

    const PropertyValue one = Int(1);
    struct Case {
        const char* what;
        std::function<int()> call;
        std::string error;
    };
    // The same key can be refused for different reasons: "length" is read only on a standing door,
    // but spent on a placement, whose door has already been made from it. "speed" is a real key,
    // but the belt's and not the door's.
    const std::vector<Case> cases = {
        {"a read-only key", [&] { return C().SetProperty(mod, door, "length", &one); },
         "5 'length' is read only"},
        {"a spent key", [&] { return C().SetPlacementProperty(mod, -1, 0, "length", &one); },
         "5 'length' was spent when the thing was made"},
        {"a key of no row", [&] { return C().SetProperty(mod, door, "speed", &one); },
         "1 'speed' is not one of its keys"},
        {"a placement's key of no row",
         [&] { return C().GetPlacementProperty(mod, -1, 0, "nope", &value); },
         "1 'nope' is not one of its keys"},
        {"no key", [&] { return C().SetProperty(mod, door, nullptr, &one); },
         "2 SetProperty wants a key and a value"},
        {"no value", [&] { return C().SetPlacementProperty(mod, -1, 0, "state", nullptr); },
         "2 SetPlacementProperty wants a key and a value"},
        {"nowhere to answer", [&] { return C().GetProperty(mod, door, "state", nullptr); },
         "2 GetProperty wants a key and somewhere to answer"},
        {"no ctrl", [&] { return C().GetProperty(mod, 99, "state", &value); },
         "1 ctrl 99 carries no block this build knows"},
        {"no placement", [&] { return C().GetPlacementProperty(mod, -1, 99, "state", &value); },
         "1 placement 99 carries no block this build knows"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(Error(mod), c.error) << c.what;
    }

    // A ctrl standing on a record of a class the table has no keys for.
    GameEntity* entity = Entity(belt);
    // The entity's own record, put back at the end because the array that takes its place is local
    // to this test.
    auto* kept = entity->placement;
    // The first word of a record tells its class, and the keys are looked up by it. Class 10 has
    // none, so the belt's "speed" is refused although the entity itself is unchanged.
    uint32_t monster[32] = {10};
    entity->placement = monster;
    EXPECT_EQ(C().SetProperty(mod, belt, "speed", &faster), 0);
    EXPECT_EQ(Error(mod), "1 ctrl " + std::to_string(belt) + " carries no block this build knows");
    EXPECT_EQ(C().GetPropertyCount(mod, belt), 0);
    entity->placement = kept;
}

TEST_F(CtrlsTest, TheFirstValueAModReplacedGoesBackAtItsDrop) {
    LoadLevel();
    const int belt = Find("conveyer");
    const int lift = Find("lift");
    const PropertyValue two = Float(2.0f), three = Float(3.0f), slow = Float(0.01f);
    ASSERT_EQ(C().SetProperty(mod, belt, "speed", &two), 1);
    // The second write must not replace what was kept at the first. If it did, the unload would
    // put back 2.0 instead of the 0.5 the level came with.
    ASSERT_EQ(C().SetProperty(mod, belt, "speed", &three), 1);
    ASSERT_EQ(C().SetProperty(other, lift, "move_speed", &slow), 1);
    // Changes through a placement keep nothing.
    ASSERT_EQ(C().SetPlacementProperty(mod, -1, 5, "wait_time", &two), 1);

    // Only the leaving mod's changes are undone: the belt goes back to 0.5, while the lift keeps
    // the 0.01 of the other mod until that one unloads too and 0.3 returns.
    Unload(mod);
    EXPECT_FLOAT_EQ(RecordOf<ConveyerRecord>(belt)->speed, 0.5f);
    EXPECT_FLOAT_EQ(RecordOf<LiftRecord>(lift)->waitTime, 2.0f);
    EXPECT_FLOAT_EQ(RecordOf<LiftRecord>(lift)->moveSpeed, 0.01f);
    Unload(other);
    EXPECT_FLOAT_EQ(RecordOf<LiftRecord>(lift)->moveSpeed, 0.3f);
}

TEST_F(CtrlsTest, AValueOfAnEarlierLevelIsNotWrittenBack) {
    LoadLevel();
    const PropertyValue two = Float(2.0f);
    ASSERT_EQ(C().SetProperty(mod, Find("conveyer"), "speed", &two), 1);
    // The record the old value was taken from goes away with its level. The next load makes a new
    // belt, which the kept value must not reach.
    Standin::Level::Free(Image());
    LoadLevel();
    ConveyerRecord* belt = RecordOf<ConveyerRecord>(Find("conveyer"));
    // The new belt starts at 0.5, the same as the kept value, so a wrong write would go unseen.
    // With 7.0 in its place, writing 0.5 back would fail the check.
    belt->speed = 7.0f;
    Unload(mod);
    EXPECT_FLOAT_EQ(belt->speed, 7.0f);
}

}  // namespace
