// Room files naming a mod's kind: the game's parser reads them at its address and the loader's
// detour hands each block of a named kind to that kind, the room being read set meanwhile.
#include "CtrlKindsFixture.h"

TEST_F(CtrlKindsTest, TheLevelsRoomFileHandsTheBeaconBlockToItsKind) {
    KindLog log;
    ASSERT_NE(C().RegisterKind(mod, "beacon", &HearKind, &log), 0u);
    LoadCtrlLevel();
    ASSERT_EQ(log.Count(OXEL_CTRL_KIND_ROOM_BLOCK), 1u);
    const KindLog::Heard& heard = log.heard.front();
    EXPECT_EQ(heard.block, "\n  pos 33 24\n  glow 0.5\n");
    EXPECT_EQ(heard.room, IndexOf(Numbered(11)));
    EXPECT_EQ(heard.beingBuilt, Numbered(11));
    EXPECT_EQ(heard.record, nullptr);
    EXPECT_EQ(World::RoomBeingBuilt(), nullptr);
}

TEST_F(CtrlKindsTest, ABlockOfANamedKindReachesItWhateverTheTextAroundIt) {
    KindLog log;
    ASSERT_NE(C().RegisterKind(mod, "lamp", &HearKind, &log), 0u);
    LoadCtrlLevel();
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> blocks;
    };
    const Case cases[] = {
        {"a block", "$lamp { glow 1 }", {" glow 1 "}},
        {"after a block of the game's", "$lift {\n $model m\n pos 3 3\n}\n$lamp {a}", {"a"}},
        {"commented out", "// $lamp {x}\n", {}},
        {"inside another block", "$lift { $lamp {x} }", {}},
        {"a longer name", "$lamps {x}", {}},
        {"cut off by the end of the file", "$lamp { a { b", {" a { b"}},
        {"after a stray $", "$ { x }\n$lamp {y}", {"y"}},
    };
    for (const Case& c : cases) {
        log.heard.clear();
        Parse(Current(), c.text);
        std::vector<std::string> blocks;
        for (const KindLog::Heard& heard : log.heard) {
            EXPECT_EQ(heard.event, OXEL_CTRL_KIND_ROOM_BLOCK) << c.what;
            EXPECT_EQ(heard.room, IndexOf(Current())) << c.what;
            EXPECT_EQ(heard.beingBuilt, Current()) << c.what;
            blocks.push_back(heard.block);
        }
        EXPECT_EQ(blocks, c.blocks) << c.what;
    }
    EXPECT_EQ(World::RoomBeingBuilt(), nullptr);
}

TEST_F(CtrlKindsTest, AStrayDollarIsNoBorrowedKindsBlock) {
    LoadCtrlLevel();
    KindLog borrowed;
    ASSERT_NE(C().Borrow(mod, -1, "$lift {\n $model m\n pos 6 6\n}", &HearKind, &borrowed), 0u);
    borrowed.heard.clear();
    Parse(Current(), "$ {\n glow 1\n}\n$\n{ x }\n");
    EXPECT_EQ(borrowed.Count(OXEL_CTRL_KIND_ROOM_BLOCK), 0u);
}

TEST_F(CtrlKindsTest, ARecordMadeWhileABlockIsHeardGoesIntoTheRoomBeingRead) {
    KindLog log;
    const uint32_t kind = C().RegisterKind(mod, "lamp", &HearKind, &log);
    log.makeKind = kind;
    log.maker = mod;
    LoadCtrlLevel();
    Standin::RoomBody* far = Numbered(22);
    ASSERT_NE(far, Current());
    const size_t before = Records(far).size();
    Parse(far, "$lamp {}");
    EXPECT_NE(log.made, 0u);
    ASSERT_EQ(Records(far).size(), before + 1);
    EXPECT_EQ(*static_cast<uint32_t*>(Records(far).back()), kind);
    EXPECT_EQ(C().RoomOfId(mod, log.made), IndexOf(far));
    // Not the current room: nothing is built until the game builds that room.
    EXPECT_EQ(log.Count(OXEL_CTRL_KIND_CREATE), 0u);

    // In the current room the record is built once, with the records the text made.
    Parse(Current(), "$lamp {}");
    EXPECT_EQ(log.Count(OXEL_CTRL_KIND_CREATE), 0u);  // the game's reading builds nothing yet
    EXPECT_EQ(C().Create(mod, "$lift {\n $model m\n pos 4 4\n}\n$lamp {}"), 2);
    EXPECT_EQ(log.Count(OXEL_CTRL_KIND_CREATE), 1u);
    EXPECT_NE(StandingOn(Records(Current()).back()), nullptr);
}

TEST_F(CtrlKindsTest, AWithdrawnKindHearsNoMoreBlocksAndMakesNoMoreRecords) {
    LoadCtrlLevel();
    KindLog log;
    const uint32_t kind = C().RegisterKind(mod, "lamp", &HearKind, &log);
    CtrlsCapability::DropMod(*mod);
    Parse(Current(), "$lamp {x}");
    EXPECT_TRUE(log.heard.empty());
    EXPECT_EQ(C().MakeRecord(mod, -1, kind, &kind, sizeof kind), 0u);
    EXPECT_EQ(LastCode(), OXEL_ERROR_NOT_FOUND);
}

// A record a kind makes while the level's room files are read keeps its id once the load is
// over: the id names that record (its thinks carry it, its room answers for it), and no
// other record of the level is given it.
TEST_F(CtrlKindsTest, AnIdGivenWhileTheLevelLoadsNamesTheSameRecordAfterTheLoad) {
    KindLog log;
    const uint32_t kind = C().RegisterKind(mod, "beacon", &HearKind, &log);
    log.makeKind = kind;
    log.maker = mod;
    LoadCtrlLevel();
    ASSERT_NE(log.made, 0u);
    EXPECT_EQ(C().RoomOfId(mod, log.made), IndexOf(Numbered(11)));
    log.heard.clear();
    RunFrame();
    ASSERT_EQ(log.Count(OXEL_CTRL_KIND_THINK), 1u);
    EXPECT_EQ(log.heard.front().id, log.made);
    for (int32_t room = 0; room < Standin::Level::kRoomCount; ++room) {
        for (int i = 0, count = C().GetPlacementCount(mod, room); i < count; ++i) {
            CtrlPlacementInfo info{};
            info.size = sizeof info;
            ASSERT_EQ(C().GetPlacement(mod, room, i, &info), 1);
            EXPECT_NE(info.id, log.made) << "room " << room << ", placement " << i;
        }
    }
}
