// The animation slots beside the boxes: the game's list read, its animations loaded and
// released for a mod, ids that answer only the animation they were given to, and the
// animation an entity of the level plays.
#include "AnimSession.h"

namespace {

namespace GameAnims = Standin::GameAnims;
using Standin::GameAnimRecord;

// Adds nothing to the session, so a test here starts with no animation loaded by its fixture and
// can count on list positions from 0 for what it loads itself.
class AnimationTest : public AnimSession {};

// An id of 0 means no animation, so the lookups that find nothing return it: an index past either
// end, an empty or null path, and a path that is not loaded. FindAnim only looks among loaded
// animations.
TEST_F(AnimationTest, ListFindDescribeAndReadSequences) {
    GameAnimRecord* walker = GameLoads("anims/walker.anm");
    GameLoads("anims/door.anm");
    ASSERT_NE(walker, nullptr);

    EXPECT_EQ(table.CountAnims(first), 2);
    const uint32_t id = table.GetAnim(first, 0);
    EXPECT_NE(id, 0u);
    EXPECT_NE(table.GetAnim(first, 1), id);
    EXPECT_EQ(table.GetAnim(first, 2), 0u);
    EXPECT_EQ(table.GetAnim(first, -1), 0u);
    // The lookup ignores case and takes a backslash for a slash.
    EXPECT_EQ(table.FindAnim(first, "ANIMS\\Walker.ANM"), id);
    EXPECT_EQ(table.FindAnim(second, "anims/walker.anm"), id) << "ids are the loader's, not a mod's";
    EXPECT_EQ(table.FindAnim(first, ""), 0u);
    EXPECT_EQ(table.FindAnim(first, nullptr), 0u);
    EXPECT_EQ(table.FindAnim(first, "anims/none.anm"), 0u);

    AnimInfo info{};
    info.size = sizeof info;
    ASSERT_EQ(table.GetAnimInfo(first, id, &info), 1);
    EXPECT_STREQ(info.name, "anims/walker.anm");
    EXPECT_EQ(info.sequenceCount, 3);
    EXPECT_EQ(info.references, 1);
    // A size too small to be of use is refused, and so is an id that was never given out.
    info.size = 3;
    EXPECT_EQ(table.GetAnimInfo(first, id, &info), 0);
    EXPECT_EQ(table.GetAnimInfo(first, id + 100, &info), 0);

    AnimFrameInfo frame{};
    frame.size = sizeof frame;
    ASSERT_EQ(table.GetAnimFrame(first, id, 1, &frame), 1);
    EXPECT_STREQ(frame.text, "walk");
    EXPECT_FLOAT_EQ(frame.value40, 11.0f);
    EXPECT_EQ(frame.value48, 8);
    EXPECT_EQ(frame.negative44, 1);
    ASSERT_EQ(table.GetAnimFrame(first, id, 0, &frame), 1);
    EXPECT_EQ(frame.negative44, 0);
    // The walker has three sequences, so 0 to 2 are valid and 3 is the first past the end.
    EXPECT_EQ(table.GetAnimFrame(first, id, 3, &frame), 0);
    EXPECT_EQ(table.GetAnimFrame(first, id, -1, &frame), 0);
    EXPECT_EQ(first->lastErrorCode, 0) << "the listing slots set no code";
}

// The game can put a new animation at a freed one's address. An id must stand for one loaded
// animation and not for the address, or a mod holding the walker's id would read and change the
// door.
TEST_F(AnimationTest, AnAddressTheGameReusesForAnotherAnimationDoesNotAnswerTheOldId) {
    GameAnimRecord* walker = GameLoads("anims/walker.anm");
    const uint32_t oldId = IdOf("anims/walker.anm");
    ASSERT_NE(oldId, 0u);
    GameAnims::Release(Image(), walker);
    GameAnimRecord* door = GameLoads("anims/door.anm");
    ASSERT_EQ(door, walker) << "the stand-in puts the next animation in the freed record";

    AnimInfo info{};
    info.size = sizeof info;
    EXPECT_EQ(table.GetAnimInfo(first, oldId, &info), 0);
    EXPECT_EQ(table.CountAnimBoxFrames(first, oldId, OXEL_ANIM_BOX), 0);
    const AnimBox box = {sizeof(AnimBox), {1, 2, 3, 4, 5, 6}};
    const GameAnims::Snapshot before = GameAnims::Take(Image());
    // The default box is the target because any set has one, so the refusal can only come from the
    // id and not from a missing frame.
    EXPECT_EQ(table.SetAnimBox(first, oldId, OXEL_ANIM_BOX, -1, &box), 0);
    EXPECT_EQ(first->lastErrorCode, OXEL_ERROR_NOT_FOUND);
    EXPECT_TRUE(GameAnims::Differences(before, GameAnims::Take(Image())).empty());
    const uint32_t newId = IdOf("anims/door.anm");
    EXPECT_NE(newId, 0u);
    EXPECT_NE(newId, oldId);
    ASSERT_EQ(table.GetAnimInfo(first, newId, &info), 1);
    EXPECT_STREQ(info.name, "anims/door.anm");
}

// Loads are counted for each mod and are also references in the game's record. Two loads by first
// make 2, its own release leaves 1, and the unload gives back the last one, at which the game
// drops the animation. A mod without a load of its own can't release another's.
TEST_F(AnimationTest, AModsLoadsAreItsOwnAndGoBackToTheGameAtItsUnload) {
    const uint32_t id = table.LoadAnim(first, "anims/bare.anm");
    ASSERT_NE(id, 0u);
    ASSERT_EQ(table.LoadAnim(first, "ANIMS/BARE.ANM"), id);
    // The record stands first because nothing else is loaded in this test.
    GameAnimRecord* bare = GameAnims::List(Image()).at(0);
    EXPECT_EQ(bare->references, 2);
    EXPECT_EQ(table.LoadAnim(first, "anims/none.anm"), 0u);
    EXPECT_EQ(table.LoadAnim(first, ""), 0u);
    EXPECT_EQ(table.LoadAnim(first, nullptr), 0u);

    EXPECT_EQ(table.ReleaseAnim(second, id), 0) << "second holds no load of it";
    EXPECT_EQ(table.ReleaseAnim(first, id), 1);
    EXPECT_EQ(bare->references, 1);
    Unload(first);
    EXPECT_TRUE(GameAnims::List(Image()).empty()) << "the unload gave the last load back";
    EXPECT_EQ(table.ReleaseAnim(first, id), 0);
}

// The game drops the walker while the mod still counts a load of it, and the door takes over its
// record. A release by address at the unload would bring the door's references from 1 to 0 and
// remove it from the list.
TEST_F(AnimationTest, AnUnloadReleasesNothingTheGameHasAlreadyLetGo) {
    const uint32_t id = table.LoadAnim(first, "anims/walker.anm");
    ASSERT_NE(id, 0u);
    GameAnimRecord* walker = GameAnims::List(Image()).at(0);
    GameAnims::Release(Image(), walker);
    GameAnimRecord* door = GameLoads("anims/door.anm");
    ASSERT_EQ(door, walker);
    Unload(first);
    ASSERT_EQ(GameAnims::List(Image()).size(), 1u);
    EXPECT_EQ(door->references, 1) << "the door is not the walker the mod loaded";
}

// Adds a loaded level in which one entity plays the walker animation. The session's TearDown frees
// the level, so there is no TearDown here.
class ObjectAnimTest : public AnimSession {
protected:
    void SetUp() override {
        AnimSession::SetUp();
        ASSERT_TRUE(Standin::Level::Load(Image(), Standin::LevelControl::kKnownLevels[0]));
        const auto entities = Standin::Level::Entities(Image());
        ASSERT_GE(entities.size(), 2u);
        // The same index 1 is the entity number the tests pass to the table, so Block() and the
        // table calls look at the same entity.
        entity = entities[1];
        ASSERT_TRUE(GameAnims::Dress(Image(), entity, "anims/walker.anm"));
    }
    Standin::EntityAnimBlock* Block() const { return GameAnims::BlockOf(entity); }

    Standin::GameEntity* entity = nullptr;
};

// Sequences are started by name and read back by index: "run" is number 2, and a reset returns to
// 0. The entity's block is checked directly as well, so the table's answers are not the only
// proof.
TEST_F(ObjectAnimTest, ReadsAndStartsTheSequenceAnEntityPlays) {
    ObjectAnimInfo info{};
    info.size = sizeof info;
    ASSERT_EQ(table.GetObjectAnim(first, -1, 1, &info), 1) << "room -1 is the current room";
    EXPECT_EQ(info.anim, IdOf("anims/walker.anm"));
    EXPECT_EQ(info.value4C, 0);
    EXPECT_EQ(info.negative48, 0);
    EXPECT_EQ(info.flag2, 1);

    // A marked value is planted in the block before the start. If the loader handed the game zeros
    // or words of its own, the mark would be gone afterwards.
    Block()->handed[1] = 0x1234;
    ASSERT_EQ(table.SetObjectAnim(first, -1, 1, "run"), 1);
    EXPECT_EQ(Block()->sequenceIndex, 2);
    EXPECT_EQ(Block()->handed[1], 0x1234u) << "the game gets the block's own words back";
    ASSERT_EQ(table.GetObjectAnim(first, -1, 1, &info), 1);
    EXPECT_EQ(info.value4C, 2);
    // The sequence is a pointer into the game's data, and its name lies 0x60 bytes in.
    EXPECT_STREQ(static_cast<const char*>(info.sequence) + 0x60, "run");
    ASSERT_EQ(table.ResetObjectAnim(first, -1, 1), 1);
    EXPECT_EQ(Block()->sequenceIndex, 0);

    // A refused start or read covers an empty or null name, an entity number past the level's
    // entities and a null place for the answer.
    EXPECT_EQ(table.SetObjectAnim(first, -1, 1, ""), 0);
    EXPECT_EQ(table.SetObjectAnim(first, -1, 1, nullptr), 0);
    EXPECT_EQ(table.GetObjectAnim(first, -1, 400, &info), 0);
    EXPECT_EQ(table.SetObjectAnim(first, -1, 400, "run"), 0);
    EXPECT_EQ(table.GetObjectAnim(first, -1, 1, nullptr), 0);
}

// The entity outlives its animation here. Reading it still succeeds but reports animation 0, while
// starting or resetting a sequence is refused, because either would work on an animation that is
// gone.
TEST_F(ObjectAnimTest, AnEntityWhoseAnimationWentIsNotStarted) {
    GameAnimRecord* walker = GameAnims::List(Image()).at(0);
    GameAnims::Release(Image(), walker);
    ObjectAnimInfo info{};
    info.size = sizeof info;
    ASSERT_EQ(table.GetObjectAnim(first, -1, 1, &info), 1);
    EXPECT_EQ(info.anim, 0u);
    EXPECT_EQ(table.SetObjectAnim(first, -1, 1, "run"), 0);
    EXPECT_EQ(table.ResetObjectAnim(first, -1, 1), 0);
}

}  // namespace
