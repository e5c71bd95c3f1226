// The game's ctrls: the block text of a room file read as far as it goes and no further,
// Entities_ParseFile at its address making block records (placed, or one per run of cells a
// grid walk finds) and skipping names it does not know, the bring-to-life routine making a
// record's ctrl entity in the current room only, the ctrls' thinks playing out what their
// records hold, and the free routine the game keeps a pointer to.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "standin/image/GameAddresses.h"
#include "standin/memory/Allocator.h"
#include "standin/world/ctrls/CtrlBlockText.h"
#include "standin/world/ctrls/CtrlBodies.h"
#include "standin/world/ctrls/Ctrls.h"
#include "standin/world/level/Level.h"
#include "standin/world/level/LevelFrame.h"
#include "MappedGame.h"

namespace {

using namespace Standin;

TEST(CtrlBlockText, BlocksAreReadAsTheGameReadsThem) {
    struct Case {
        const char* text;
        std::vector<std::string> names;  // one per block, "name|body|closed"
    };
    const Case cases[] = {
        {"$door { a }", {"door| a |1"}},
        {"// $lift { x }\n$fire{b}", {"fire|b|1"}},
        {"$a { { inner } } $b {}", {"a| { inner } |1", "b||1"}},
        {"{ $inside { x } } $after {y}", {"after|y|1"}},
        {"$nothing $then { z }", {"then| z |1"}},
        {"$door_red{ // a } in a comment\n}", {"door_red| // a } in a comment\n|1"}},
        // A stray "$" names nothing; the braces after it are still its block.
        {"$ { $model m }", {"| $model m |1"}},
        {"$$lift {k}", {"lift|k|1"}},
        // Cut off at the end: the block runs to the end of the text.
        {"$lift { pos 3 4\n speed", {"lift| pos 3 4\n speed|0"}},
        {"$lift {", {"lift||0"}},
        {"$lift", {}},
        {"$", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        for (const CtrlBlockText::Block& block : CtrlBlockText::Blocks(c.text)) {
            seen.push_back(std::string(block.name) + "|" + std::string(block.body) + "|" +
                           (block.closed ? "1" : "0"));
        }
        EXPECT_EQ(seen, c.names) << c.text;
    }
}

TEST(CtrlBlockText, NoScanReadsPastTheTextsLength) {
    // The text is the first bytes of a larger buffer; what follows it must not be read.
    const std::string buffer = "$lift { pos 1 2 }$door { x }// $fire { }";
    for (size_t length = 0; length <= buffer.size(); ++length) {
        const std::string_view text(buffer.data(), length);
        for (const CtrlBlockText::Block& block : CtrlBlockText::Blocks(text)) {
            EXPECT_LE(block.name.data() + block.name.size(), text.data() + length) << length;
            EXPECT_LE(block.body.data() + block.body.size(), text.data() + length) << length;
            for (const CtrlBlockText::KeyLine& line : CtrlBlockText::KeyLines(block.body)) {
                EXPECT_LE(line.rest.data() + line.rest.size(), text.data() + length) << length;
            }
        }
    }
}

class CtrlRoutines : public MappedGame {
protected:
    void SetUp() override {
        MappedGame::SetUp();
        *image.At<float>(kFrameTimeAddress) = 0.1f;
        ASSERT_TRUE(Level::Load(image, Ctrls::kCtrlLevelPath));
    }
    void TearDown() override {
        if (Level::Loaded(image)) Level::Free(image);
    }
    RoomBody& Current() const { return Level::Object(image)->currentRoom->body; }
    // A room that is not the current one.
    RoomBody& Other() const { return Level::RoomNumbered(image, 22)->body; }
    std::vector<void*> Records(const RoomBody& body) const {
        auto* const* placements = reinterpret_cast<void* const*>(body.placements);
        return std::vector<void*>(placements, placements + body.placementCount);
    }
    // What one parse of that text appended to the room.
    std::vector<void*> Parse(RoomBody& body, const char* text) {
        const size_t before = static_cast<size_t>(body.placementCount);
        Ctrls::ParseFile(image, &body, text);
        std::vector<void*> all = Records(body);
        return std::vector<void*>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    }
    GameEntity* CtrlOn(const void* record) const {
        for (GameEntity* entity : Level::Entities(image)) {
            if (entity->type == kEntityCtrl && entity->placement == record) return entity;
        }
        return nullptr;
    }
    void Think(GameEntity* entity, int times) {
        using ThinkRoutine = int32_t(__attribute__((cdecl))*)(GameEntity*);
        for (int i = 0; i < times; ++i) {
            entity->frameTime = 0.1f;
            reinterpret_cast<ThinkRoutine>(entity->think)(entity);
        }
    }
};

TEST_F(CtrlRoutines, ParseFileOpensWithTheBytesTheLoaderChecksBeforeItHooks) {
    const uint8_t expected[] = {0x83, 0xEC, 0x44, 0xA1, 0x50, 0xD6, 0x4F, 0x00};
    EXPECT_EQ(0, std::memcmp(image.At<uint8_t>(kEntitiesParseFileAddress), expected,
                             sizeof expected));
    EXPECT_EQ(*image.At<uint32_t>(kBlockFreePointerAddress), image.Address(kBlockFreeAddress));
}

TEST_F(CtrlRoutines, TheLevelsRoomFilesGiveCtrlsOfTheirBlocksButNotOfAModsName) {
    // The first room's file: a door, a ladder, a lift, a belt, a platform, a note, a beacon.
    std::vector<uint32_t> ids;
    for (const void* record : Records(Level::RoomNumbered(image, 11)->body)) {
        const uint32_t id = *static_cast<const uint32_t*>(record);
        if (Ctrls::MadeByParser(record)) ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{2, 13, 8, 1, 3, 11}));
    size_t ctrls = 0;
    for (const GameEntity* entity : Level::Entities(image)) {
        if (entity->type != kEntityCtrl) continue;
        ++ctrls;
        EXPECT_TRUE(Ctrls::MadeByParser(entity->placement));
        EXPECT_EQ(entity->think, image.Address(kCtrlThinkAddress));
    }
    EXPECT_EQ(ctrls, 6u);
    EXPECT_EQ(Ctrls::Seen().skipped, 1u);  // $beacon is nothing the game knows
    const auto* door = static_cast<const DoorRecord*>(Records(Current())[5]);
    ASSERT_EQ(door->blockId, 2u);
    EXPECT_STREQ(door->door, "door_red");
    EXPECT_STREQ(door->tag, "red_door");
    EXPECT_EQ(door->length, 3);
    EXPECT_STREQ(CtrlOn(door)->tag, "red_door");
}

TEST_F(CtrlRoutines, ParseFileSkipsWhatItDoesNotKnowAndReadsACutOffBlockAsFarAsItGoes) {
    const Ctrls::Ledger before = Ctrls::Seen();
    const std::vector<void*> made = Parse(
        Other(),
        "$ { $model m\n pos 1 1 }\n"            // a stray "$": no name, skipped
        "$unknown { $model m\n pos 2 2 }\n"     // a name the game does not know
        "$lift { pos 3 3 }\n"                   // no $model: nothing
        "$conveyer { $model m\n pos 40 3 }\n"   // no such cell
        "$conveyer { $model m\n pos 5 6\n speed 0.25\n forward 1 }\n"
        "$lift { $model m\n pos 7 8\n move_speed 0.5\n dir");  // cut off
    ASSERT_EQ(made.size(), 2u);
    const auto* belt = static_cast<const ConveyerRecord*>(made[0]);
    EXPECT_EQ(belt->blockId, 1u);
    EXPECT_FLOAT_EQ(belt->speed, 0.25f);
    EXPECT_EQ(belt->forward, 1);
    EXPECT_FLOAT_EQ(belt->where[0], 5 * 0.1f - 2.0f + 0.05f);
    EXPECT_FLOAT_EQ(belt->where[1], 1.45f - 6 * 0.1f - 0.05f);
    const auto* lift = static_cast<const LiftRecord*>(made[1]);
    EXPECT_EQ(lift->blockId, 8u);
    EXPECT_FLOAT_EQ(lift->moveSpeed, 0.5f);
    EXPECT_FLOAT_EQ(lift->dir, 0.0f);  // "dir" with no value after it reads as nothing
    EXPECT_EQ(Ctrls::Seen().skipped - before.skipped, 2u);
    EXPECT_EQ(Ctrls::Seen().refused - before.refused, 2u);
    // Not the current room: nothing comes to life.
    EXPECT_EQ(CtrlOn(made[0]), nullptr);
}

TEST_F(CtrlRoutines, AGridWalkedBlockMakesARecordForEveryRunOfItsCells) {
    RoomBody& room = Other();
    for (int32_t row = 3; row < 7; ++row) room.cells[row][12].character = 'Q';
    room.cells[10][20].character = 'Q';
    for (int32_t column = 2; column < 5; ++column) room.cells[15][column].character = 'W';
    const std::vector<void*> ladders = Parse(room, "$ladder { $model m\n char Q }");
    ASSERT_EQ(ladders.size(), 2u);
    const auto* first = static_cast<const ClimbRecord*>(ladders[0]);
    EXPECT_EQ(first->blockId, 13u);
    EXPECT_EQ(first->length, 4);
    EXPECT_EQ(first->pieces, 4);
    EXPECT_FLOAT_EQ(first->where[1], 1.45f - 6 * 0.1f - 0.05f);  // its last cell
    EXPECT_EQ(static_cast<const ClimbRecord*>(ladders[1])->length, 1);
    // A pipe runs along its row.
    const std::vector<void*> pipes = Parse(room, "$pipe { $model m\n char W\n alight 1 }");
    ASSERT_EQ(pipes.size(), 1u);
    EXPECT_EQ(static_cast<const PipeRecord*>(pipes[0])->length, 3);
    EXPECT_EQ(static_cast<const PipeRecord*>(pipes[0])->alight, 1);
    EXPECT_TRUE(Parse(room, "$chain { $model m\n char Z }").empty());  // no such cells
}

TEST_F(CtrlRoutines, BringToLifeMakesACtrlOfTheCurrentRoomsRecordOnly) {
    const std::vector<void*> made =
        Parse(Current(), "$teleport { $model m\n pos 30 10\n name gate\n target far }");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(Ctrls::BringToLife(image, &Other(), made[0]), nullptr);
    GameEntity* entity = Ctrls::BringToLife(image, &Current(), made[0]);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(CtrlOn(made[0]), entity);
    EXPECT_EQ(entity->type, kEntityCtrl);
    EXPECT_STREQ(entity->name, "gate");
    EXPECT_EQ(entity->touchable, 1);
    EXPECT_EQ(entity->touch, image.Address(kCtrlTouchAddress));
    EXPECT_FLOAT_EQ(entity->position[0], 30 * 0.1f - 2.0f + 0.05f);
    int32_t unknown = 99;
    EXPECT_EQ(Ctrls::BringToLife(image, &Current(), &unknown), nullptr);
}

TEST_F(CtrlRoutines, TheThinksPlayOutWhatTheRecordsHold) {
    const std::vector<void*> made = Parse(
        Current(),
        "$conveyer { $model m\n pos 5 6\n speed 0.5\n forward 1 }\n"
        "$disapp_plat { $model m\n pos 6 6\n show_time 0.25\n hide_time 0.45 }\n"
        "$lift { $model m\n pos 7 6\n move_speed 2.5\n stop_time 0.25\n dir 1 }\n");
    ASSERT_EQ(made.size(), 3u);
    std::vector<GameEntity*> ctrls;
    for (void* record : made) ctrls.push_back(Ctrls::BringToLife(image, &Current(), record));
    auto* belt = static_cast<ConveyerRecord*>(made[0]);
    Think(ctrls[0], 4);
    EXPECT_NEAR(belt->travel, 0.2f, 1e-5f);
    belt->speed = 2.0f;  // a changed speed is what the next thinks run at
    Think(ctrls[0], 1);
    EXPECT_NEAR(belt->travel, 0.4f, 1e-5f);
    auto* plat = static_cast<DisappPlatRecord*>(made[1]);
    Think(ctrls[1], 3);
    EXPECT_EQ(plat->shown, 0);
    EXPECT_NE(ctrls[1]->flags & kEntityHidden, 0u);
    Think(ctrls[1], 5);
    EXPECT_EQ(plat->shown, 1);
    EXPECT_EQ(ctrls[1]->flags & kEntityHidden, 0u);
    auto* lift = static_cast<LiftRecord*>(made[2]);
    Think(ctrls[2], 1);
    EXPECT_NEAR(ctrls[2]->position[1], lift->where[1] + 0.25f, 1e-5f);
    Think(ctrls[2], 1);  // at the top it stops...
    EXPECT_EQ(lift->state, 1);
    Think(ctrls[2], 2);
    EXPECT_EQ(lift->state, 1);
    Think(ctrls[2], 1);  // ... and turns back
    EXPECT_EQ(lift->state, 0);
    EXPECT_FLOAT_EQ(lift->dir, -1.0f);
}

TEST_F(CtrlRoutines, APlayerWalkingIntoADoorOpensItAsFastAsItsRecordSays) {
    void* record = nullptr;
    for (void* placement : Records(Current())) {
        if (*static_cast<uint32_t*>(placement) == 2) record = placement;
    }
    ASSERT_NE(record, nullptr);
    auto* door = static_cast<DoorRecord*>(record);
    GameEntity* entity = CtrlOn(record);
    ASSERT_NE(entity, nullptr);
    using TouchRoutine = int32_t(__attribute__((cdecl))*)(GameEntity*, GameEntity*, int32_t);
    reinterpret_cast<TouchRoutine>(entity->touch)(entity, entity, 0);  // not the player
    EXPECT_EQ(door->state, 0);
    reinterpret_cast<TouchRoutine>(entity->touch)(entity, Level::Run(image)->player, 0);
    EXPECT_EQ(door->state, 1);
    door->openSpeed = 2.5f;
    Think(entity, 2);
    EXPECT_FLOAT_EQ(door->opened, 0.5f);
    Think(entity, 2);
    EXPECT_EQ(door->state, 2);
    EXPECT_NEAR(entity->position[1], door->where[1] + 0.3f, 1e-5f);
}

TEST_F(CtrlRoutines, ATakenCtrlLetsGoOfItsRecordWhichTheFreeRoutineGivesBack) {
    const std::vector<void*> made = Parse(Current(), "$note { $model m\n pos 3 3\n text hi }");
    ASSERT_EQ(made.size(), 1u);
    GameEntity* entity = Ctrls::BringToLife(image, &Current(), made[0]);
    ASSERT_NE(entity, nullptr);
    entity->taken = 1;
    Think(entity, 1);
    EXPECT_EQ(entity->placement, nullptr);
    EXPECT_NE(entity->flags & kEntityHidden, 0u);
    // The record taken out of the room's array, as the loader does, then freed.
    Current().placementCount -= 1;
    const size_t blocks = Allocator::LiveBlocks().size();
    Ctrls::FreeRecord(image, made[0]);
    EXPECT_EQ(Allocator::LiveBlocks().size(), blocks - 1);
    EXPECT_FALSE(Ctrls::MadeByParser(made[0]));
    EXPECT_EQ(Ctrls::Seen().freed, 1u);
}

}  // namespace
