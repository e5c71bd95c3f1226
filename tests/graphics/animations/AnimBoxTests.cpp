// An animation's box sets through the mmd table: boxes read and written, the backups the first
// change takes and each mod's unload puts back, sets grown and made with the game's memory,
// and what a refused call and an animation the game freed must leave alone.
#include "AnimSession.h"

namespace {

namespace GameAnims = Standin::GameAnims;
using Standin::AnimBoxFrameRecord;
using Standin::AnimBoxSetRecord;
using Standin::GameAnimRecord;

class AnimBoxTest : public AnimSession {
protected:
    void SetUp() override {
        AnimSession::SetUp();
        // The load order matters: later tests fetch bare.anm as List(Image()).at(2), so another
        // load put before it would hand them the wrong record.
        walker = GameLoads("anims/walker.anm");
        GameLoads("anims/door.anm");
        GameLoads("anims/bare.anm");
        ASSERT_NE(walker, nullptr);
        walkerId = IdOf("anims/walker.anm");
        doorId = IdOf("anims/door.anm");
        bareId = IdOf("anims/bare.anm");
    }
    AnimBoxSetRecord* Set(int which = 0) const { return GameAnims::SetOf(walker, which); }
    // Reads the set's array address anew on each call, so it follows the set when SizeAnimBox
    // swaps the array. A reference kept across such a call would still point into the old array.
    // There is no bounds check: n must be from 0 to frameCount - 1, and the default box is not
    // reachable here as frame -1, since it lies in the set itself.
    AnimBoxFrameRecord& Frame(int n) const {
        return reinterpret_cast<AnimBoxFrameRecord*>(static_cast<uintptr_t>(Set()->frames))[n];
    }
    // Reads through the table as the first mod. A refused read fails the test with the handle's
    // error text but does not stop it, and the caller then gets a box of zeros.
    AnimBox Get(uint32_t id, int frame, int which = OXEL_ANIM_BOX) {
        AnimBox box{};
        box.size = sizeof box;
        EXPECT_EQ(table.GetAnimBox(first, id, which, frame, &box), 1) << Error(first);
        return box;
    }
    // Six different values, so a swapped or missed one shows: Box(20) holds 20, 21, 22, 23, 24 and
    // 25.
    static AnimBox Box(float base) {
        return {sizeof(AnimBox), {base, base + 1, base + 2, base + 3, base + 4, base + 5}};
    }
    // An exact compare of the six floats' bytes is right here because boxes are copied and not
    // computed. The size and the game's hidden word are not part of it.
    static bool Same(const AnimBox& box, const float (&values)[6]) {
        return std::memcmp(box.values, values, sizeof values) == 0;
    }

    GameAnimRecord* walker = nullptr;
    uint32_t walkerId = 0;
    uint32_t doorId = 0;
    uint32_t bareId = 0;
};

// Frame -1 names the set's default box. Frame 0 has no box of its own and so reads the same as -1,
// while frame 1 has one that differs. Counting the frames of a set the animation lacks gives 0.
TEST_F(AnimBoxTest, AFrameWithoutItsOwnBoxShowsTheDefault) {
    EXPECT_TRUE(Same(Get(walkerId, -1), Set()->defaultBox.values));
    EXPECT_TRUE(Same(Get(walkerId, 0), Set()->defaultBox.values));
    EXPECT_TRUE(Same(Get(walkerId, 1), Frame(1).box.values));
    EXPECT_FALSE(Same(Get(walkerId, 1), Set()->defaultBox.values));
    EXPECT_EQ(table.CountAnimBoxFrames(first, walkerId, OXEL_ANIM_BOX), 4);
    EXPECT_EQ(table.CountAnimBoxFrames(first, walkerId, OXEL_ANIM_BOX_ENTITY), 0);
    EXPECT_EQ(table.CountAnimBoxFrames(first, doorId, OXEL_ANIM_BOX_ENTITY), 0);
    EXPECT_EQ(table.CountAnimBoxFrames(first, doorId, OXEL_ANIM_BOX), 2);
    // Any "which" but 1 is the $anim_bbox set.
    AnimBox box{};
    box.size = sizeof box;
    ASSERT_EQ(table.GetAnimBox(first, walkerId, 7, 1, &box), 1);
    EXPECT_TRUE(Same(box, Frame(1).box.values));
    // A read takes a size smaller than the whole struct and leaves the caller's 12 as it was. A
    // write is stricter: the refusals below include one for a box of 27 bytes.
    box.size = 12;
    ASSERT_EQ(table.GetAnimBox(first, walkerId, OXEL_ANIM_BOX, -1, &box), 1);
    EXPECT_EQ(box.size, 12u);
}

// One refused call with the code and text it must leave on the handle. The call is a plain
// function pointer, so its lambda can capture nothing and gets the table, the handle and the two
// ids as arguments. An empty text means the message is not compared.
struct Refusal {
    const char* what;
    int (*call)(const MmdInterface& table, ModHandle* handle, uint32_t walker, uint32_t bare);
    ApiError code;
    const char* text;
};

TEST_F(AnimBoxTest, RefusedCallsSayWhyAndChangeNoGameByte) {
    // These two are static so that the lambdas can name them without a capture, which a function
    // pointer would not allow.
    static const AnimBox kBox = Box(9);
    // The size is one byte short of the struct: 4 bytes of size and 6 floats of 4 make 28.
    static const AnimBox kShort = {27, {1, 1, 1, 1, 1, 1}};
    const Refusal cases[] = {
        {"get: unknown id",
         [](const MmdInterface& t, ModHandle* h, uint32_t w, uint32_t) {
             AnimBox b{sizeof(AnimBox), {}};
             return t.GetAnimBox(h, w + 1000, 0, 0, &b);
         },
         OXEL_ERROR_NOT_FOUND, ""},
        {"get: no set",
         [](const MmdInterface& t, ModHandle* h, uint32_t, uint32_t b) {
             AnimBox x{sizeof(AnimBox), {}};
             return t.GetAnimBox(h, b, 0, -1, &x);
         },
         OXEL_ERROR_NO_BLOCK_OR_MESH, "'anims/bare.anm' declares no $anim_bbox block"},
        {"get: no frame 4",
         [](const MmdInterface& t, ModHandle* h, uint32_t w, uint32_t) {
             // The walker's four frames are 0 to 3, so 4 is the first number past the end.
             AnimBox b{sizeof(AnimBox), {}};
             return t.GetAnimBox(h, w, 0, 4, &b);
         },
         OXEL_ERROR_NOT_FOUND, "'anims/walker.anm' has no frame 4; it has 4"},
        {"get: nowhere to put it",
         [](const MmdInterface& t, ModHandle* h, uint32_t w, uint32_t) {
             return t.GetAnimBox(h, w, 0, 0, nullptr);
         },
         OXEL_ERROR_BAD_ARGUMENT, "GetAnimBox was given nowhere to put the box"},
        {"set: no entity set",
         [](const MmdInterface& t, ModHandle* h, uint32_t w, uint32_t) {
             // Writing a box does not make a missing set. SizeAnimBox is the call that does.
             return t.SetAnimBox(h, w, OXEL_ANIM_BOX_ENTITY, 0, &kBox);
         },
         OXEL_ERROR_NO_BLOCK_OR_MESH,
         "'anims/walker.anm' declares no $anim_bbox_entity block, so there is nothing to write over"},
        {"set: no frame 7",
         [](const MmdInterface& t, ModHandle* h, uint32_t w, uint32_t) {
             return t.SetAnimBox(h, w, 0, 7, &kBox);
         },
         OXEL_ERROR_NOT_FOUND, "'anims/walker.anm' has no frame 7"},
        {"set: no box on a frame without its own",
         [](const MmdInterface& t, ModHandle* h, uint32_t w, uint32_t) {
             return t.SetAnimBox(h, w, 0, 0, nullptr);
         },
         OXEL_ERROR_BAD_ARGUMENT, "SetAnimBox was given no box to write"},
        {"set: a 27-byte box on a frame without its own",
         [](const MmdInterface& t, ModHandle* h, uint32_t w, uint32_t) {
             return t.SetAnimBox(h, w, 0, 2, &kShort);
         },
         OXEL_ERROR_BAD_ARGUMENT, "SetAnimBox was given no box to write"},
        {"size: 4097 frames",
         [](const MmdInterface& t, ModHandle* h, uint32_t w, uint32_t) {
             return t.SizeAnimBox(h, w, 0, 4097);
         },
         OXEL_ERROR_BAD_ARGUMENT, "4097 is not a sane number of frames"},
        {"size: -1 frames",
         [](const MmdInterface& t, ModHandle* h, uint32_t, uint32_t b) {
             return t.SizeAnimBox(h, b, 0, -1);
         },
         OXEL_ERROR_BAD_ARGUMENT, "-1 is not a sane number of frames"},
    };
    // Taken once, before the first case, so a byte changed by one refused call is reported under
    // that case's name.
    const GameAnims::Snapshot before = GameAnims::Take(Image());
    // The block count tells of memory a refused call took and kept.
    const size_t blocks = Standin::Allocator::LiveBlocks().size();
    for (const Refusal& c : cases) {
        EXPECT_EQ(c.call(table, first, walkerId, bareId), 0) << c.what;
        EXPECT_EQ(first->lastErrorCode, c.code) << c.what;
        if (c.text[0] != '\0') {
            EXPECT_EQ(Error(first), c.text) << c.what;
        }
        EXPECT_EQ(GameAnims::Differences(before, GameAnims::Take(Image())),
                  std::vector<std::string>{})
            << c.what;
    }
    EXPECT_EQ(Standin::Allocator::LiveBlocks().size(), blocks);
    // With nothing but refused calls behind it, the mod must have no backup to put back, so its
    // unload may not change a byte either.
    Unload(first);
    EXPECT_EQ(GameAnims::Differences(before, GameAnims::Take(Image())), std::vector<std::string>{});
}

// The first write to a frame without its own box must set three things: the values, the ownBox
// flag and the hidden word. The unload then has to undo them all, along with the changes to the
// default box and to frame 3, for the closing snapshot to match.
TEST_F(AnimBoxTest, SettingAFramesBoxGivesItOneOfItsOwnAndTheUnloadTakesItBack) {
    const GameAnims::Snapshot before = GameAnims::Take(Image());
    const AnimBox defaultBox = Get(walkerId, -1);
    const AnimBox mine = Box(20);
    ASSERT_EQ(table.SetAnimBox(first, walkerId, OXEL_ANIM_BOX, 0, &mine), 1) << Error(first);
    EXPECT_EQ(Frame(0).ownBox, 1);
    EXPECT_TRUE(Same(Get(walkerId, 0), mine.values));
    EXPECT_TRUE(Same(Get(walkerId, -1), defaultBox.values)) << "the default box is unchanged";
    // AnimBox has no field for word0, so a mod can't supply it. The frame's new box takes it from
    // the default box.
    EXPECT_EQ(Frame(0).box.word0, Set()->defaultBox.word0) << "the hidden word comes from it";
    ASSERT_EQ(table.SetAnimBox(first, walkerId, OXEL_ANIM_BOX, -1, &mine), 1);
    ASSERT_EQ(table.SetAnimBox(first, walkerId, OXEL_ANIM_BOX, 3, &mine), 1);

    Unload(first);
    // Putting back the values alone would not do: with the flag still 1 the game would go on using
    // the frame's box in place of the default.
    EXPECT_EQ(Frame(0).ownBox, 0) << "the frame shows the default box again";
    EXPECT_EQ(GameAnims::Differences(before, GameAnims::Take(Image())), std::vector<std::string>{});
}

// A box has one backup, held by the mod that changed it first. Frame 1 goes from the game's box to
// 30..35 by first and 40..45 by second, and first's unload brings back the game's box even though
// second wrote last. Second's unload then has only frame 2 to put back.
TEST_F(AnimBoxTest, TheBoxOfBeforeTheFirstChangeComesBackWithTheFirstUnload) {
    const GameAnims::Snapshot before = GameAnims::Take(Image());
    const AnimBox a = Box(30);
    const AnimBox b = Box(40);
    ASSERT_EQ(table.SetAnimBox(first, walkerId, OXEL_ANIM_BOX, 1, &a), 1);
    ASSERT_EQ(table.SetAnimBox(second, walkerId, OXEL_ANIM_BOX, 1, &b), 1);
    ASSERT_EQ(table.SetAnimBox(second, walkerId, OXEL_ANIM_BOX, 2, &b), 1);
    Unload(first);
    EXPECT_TRUE(Same(Get(walkerId, 2), b.values)) << "second's own change of frame 2 stays";
    Unload(second);
    EXPECT_EQ(GameAnims::Differences(before, GameAnims::Take(Image())), std::vector<std::string>{});

    // In the other order, the second unload writes nothing over the first's restore.
    const AnimBox c = Box(50);
    // Both handles are used again after their unloads, which also shows that the earlier backups
    // are gone and new ones are taken. Second's unload leaves its 50..55 in frame 1, because the
    // backup is first's.
    ASSERT_EQ(table.SetAnimBox(first, walkerId, OXEL_ANIM_BOX, 1, &a), 1);
    ASSERT_EQ(table.SetAnimBox(second, walkerId, OXEL_ANIM_BOX, 1, &c), 1);
    Unload(second);
    EXPECT_TRUE(Same(Get(walkerId, 1), c.values));
}

// The set goes from 4 frames to 10 and then 12, and back to the game's own array at the end. That
// array must stay allocated while a larger one stands in for it, or the unload would have nothing
// to point the set back to.
TEST_F(AnimBoxTest, GrowingASetKeepsItsBoxesAndTheUnloadPutsTheGamesArrayBack) {
    const GameAnims::Snapshot before = GameAnims::Take(Image());
    const uint32_t gameArray = Set()->frames;
    const size_t blocks = Standin::Allocator::LiveBlocks().size();
    // A copy by value, since growing moves the frames to another array.
    const AnimBox own1 = Get(walkerId, 1);
    ASSERT_EQ(table.SizeAnimBox(first, walkerId, OXEL_ANIM_BOX, 10), 1) << Error(first);
    EXPECT_EQ(Set()->frameCount, 10);
    EXPECT_TRUE(Same(Get(walkerId, 1), own1.values));
    for (int n = 4; n < 10; ++n) EXPECT_EQ(Frame(n).ownBox, 0) << n;
    // The array must come from the game's allocator, because the game frees it itself if it lets
    // the animation go first.
    const auto made = Standin::Allocator::Find(reinterpret_cast<void*>(Set()->frames));
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->source, "AnimBox");
    EXPECT_EQ(made->line, 26u);
    // Asking for fewer frames than the set has counts as success and changes nothing.
    EXPECT_EQ(table.SizeAnimBox(first, walkerId, OXEL_ANIM_BOX, 3), 1);
    EXPECT_EQ(Set()->frameCount, 10) << "a set never shrinks";
    const AnimBox late = Box(60);
    ASSERT_EQ(table.SetAnimBox(first, walkerId, OXEL_ANIM_BOX, 8, &late), 1);
    // Grown again by the other mod: one record for the set, the first array freed.
    ASSERT_EQ(table.SizeAnimBox(second, walkerId, OXEL_ANIM_BOX, 12), 1);
    EXPECT_TRUE(Same(Get(walkerId, 8), late.values));
    // Only the 12-frame array is extra. The 10-frame one was freed when it was replaced, or the
    // count would be blocks + 2.
    EXPECT_EQ(Standin::Allocator::LiveBlocks().size(), blocks + 1);

    // Second grew the set last but first holds its record, so the game's array has to be back once
    // both have unloaded.
    Unload(second);
    Unload(first);
    EXPECT_EQ(Set()->frames, gameArray);
    EXPECT_EQ(Standin::Allocator::LiveBlocks().size(), blocks);
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), 0u);
    EXPECT_EQ(GameAnims::Differences(before, GameAnims::Take(Image())), std::vector<std::string>{});
}

// Growing copies the changed boxes into a new array, so frames 0 and 2 then exist twice. Second
// unloads while the six-frame array is in place. If its restore reached only that copy, the game's
// array would still hold 90..95 in frame 2 when first's unload swaps it back.
TEST_F(AnimBoxTest, ABoxChangedBeforeItsSetGrewIsPutBackInTheGamesOwnArray) {
    const GameAnims::Snapshot before = GameAnims::Take(Image());
    const AnimBox box = Box(90);
    ASSERT_EQ(table.SetAnimBox(first, walkerId, OXEL_ANIM_BOX, 0, &box), 1);
    ASSERT_EQ(table.SetAnimBox(second, walkerId, OXEL_ANIM_BOX, 2, &box), 1);
    ASSERT_EQ(table.SizeAnimBox(first, walkerId, OXEL_ANIM_BOX, 6), 1);
    Unload(second);
    Unload(first);
    EXPECT_EQ(GameAnims::Differences(before, GameAnims::Take(Image())), std::vector<std::string>{});
}

// For an animation without the set, sizing makes both the set and its frames. The unload must free
// both and clear the record's pointer, since a pointer left behind would lead the game into freed
// memory.
TEST_F(AnimBoxTest, ASetTheAnimationLackedIsMadeAndGoesAgainAtTheUnload) {
    const size_t blocks = Standin::Allocator::LiveBlocks().size();
    GameAnimRecord* bare = GameAnims::List(Image()).at(2);
    ASSERT_EQ(table.SizeAnimBox(first, bareId, OXEL_ANIM_BOX, 2), 1) << Error(first);
    AnimBoxSetRecord* made = GameAnims::SetOf(bare, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->frameCount, 2);
    EXPECT_EQ(Standin::Allocator::Find(made)->line, 12u);
    EXPECT_EQ(table.CountAnimBoxFrames(first, bareId, OXEL_ANIM_BOX), 2);
    const AnimBox box = Box(70);
    ASSERT_EQ(table.SetAnimBox(first, bareId, OXEL_ANIM_BOX, 1, &box), 1);
    Unload(first);
    EXPECT_EQ(bare->boxes, 0u);
    EXPECT_EQ(Standin::Allocator::LiveBlocks().size(), blocks);
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), 0u);
}

// The two messages tell which allocation failed. Bare.anm has no set, so the set itself is refused
// first; the walker has one, so only its new frames are. After the refusal the walker must still
// have its four frames.
TEST_F(AnimBoxTest, TheGamesRefusalOfMemoryIsCodeFive) {
    Standin::Allocator::RefuseAt(1);
    EXPECT_EQ(table.SizeAnimBox(first, bareId, OXEL_ANIM_BOX, 2), 0);
    EXPECT_EQ(first->lastErrorCode, OXEL_ERROR_REFUSED);
    EXPECT_EQ(Error(first), "the game would not give room for a box set");
    Standin::Allocator::RefuseAt(1);
    EXPECT_EQ(table.SizeAnimBox(first, walkerId, OXEL_ANIM_BOX, 8), 0);
    EXPECT_EQ(Error(first), "the game would not give room for 8 frame(s)");
    EXPECT_EQ(Set()->frameCount, 4);
}

// The mod leaves four changes behind: a grown set, a made set, a frame's box and a default box.
// The game then frees both animations, so the unload must drop its records of them without freeing
// or writing anything.
TEST_F(AnimBoxTest, WhatTheGameFreedWithItsAnimationIsNotFreedOrWrittenAgain) {
    ASSERT_EQ(table.SizeAnimBox(first, walkerId, OXEL_ANIM_BOX, 6), 1);
    ASSERT_EQ(table.SizeAnimBox(first, bareId, OXEL_ANIM_BOX_ENTITY, 3), 1);
    const AnimBox box = Box(80);
    ASSERT_EQ(table.SetAnimBox(first, walkerId, OXEL_ANIM_BOX, 5, &box), 1);
    ASSERT_EQ(table.SetAnimBox(first, walkerId, OXEL_ANIM_BOX, -1, &box), 1);
    // The game lets both go, frees their sets (the loader's arrays in them too), and puts the
    // next animation it loads where the walker was.
    GameAnimRecord* bare = GameAnims::List(Image()).at(2);
    GameAnims::Release(Image(), walker);
    GameAnims::Release(Image(), bare);
    // The hard case: the new walker has the same address and the same path as the old one. A
    // backup matched by either would be written over an animation the mod never touched.
    ASSERT_EQ(GameLoads("anims/walker.anm"), walker);
    // Taken after the reload, so it holds the new walker as the game loaded it, and the unload is
    // measured against that.
    const GameAnims::Snapshot before = GameAnims::Take(Image());
    const size_t blocks = Standin::Allocator::LiveBlocks().size();
    Unload(first);
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), 0u) << "nothing is freed twice";
    EXPECT_EQ(Standin::Allocator::LiveBlocks().size(), blocks);
    EXPECT_EQ(GameAnims::Differences(before, GameAnims::Take(Image())), std::vector<std::string>{})
        << "the walker loaded again is not the one the mod changed";
}

}  // namespace
