// The access layer over a level in the test's memory: what each function finds, and where it
// stops finding (an index outside the rooms, a room that is not current, a corrupt list).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "MappedPages.h"
#include "FakeLevel.h"
#include "world/access/World.h"

namespace {

// The two lookups differ on a negative index. RoomBodyAt answers it only with the room being
// built, while ResolveRoom falls back to the current room and also reports which index it settled
// on.
TEST(RoomRule, NegativeIndexIsTheRoomBeingBuiltElseTheCurrentRoom) {
    FakeLevel game;
    game.MakeCurrent(1);
    RoomBody* current = &game.entries[1].body;
    EXPECT_EQ(World::RoomBodyAt(-1), nullptr) << "outside a parse -1 is not the current room";
    // No lookup here answers -5, so the check below shows that the index was really written.
    int32_t resolved = -5;
    EXPECT_EQ(World::ResolveRoom(-1, &resolved), current);
    EXPECT_EQ(resolved, 1);

    RoomBody built{};
    World::SetRoomBeingBuilt(&built);
    EXPECT_EQ(World::RoomBodyAt(-1), &built);
    // The room being built goes before the current one: room 1 is still current, yet -3 gives the
    // built body. That body has no place in the array, so the index reported is -1.
    EXPECT_EQ(World::ResolveRoom(-3, &resolved), &built);
    EXPECT_EQ(resolved, -1);
    EXPECT_EQ(World::RoomBodyAt(2), &game.entries[2].body) << "indices keep naming rooms";
}

TEST(RoomRule, NoCurrentRoomMeansNoRoomForMinusOne) {
    FakeLevel game;
    // The output pointer may be left out.
    EXPECT_EQ(World::ResolveRoom(-1), nullptr);
    EXPECT_EQ(World::PlacementAt(-1, 0), nullptr);
    EXPECT_EQ(World::RoomMemoryOf(-1), nullptr);
}

TEST(RoomRule, IndicesOutsideTheRoomsAndAMissingLevelGiveNothing) {
    FakeLevel game;
    // The fake level has rooms 0 to 2, so 3 is the first index outside.
    EXPECT_EQ(World::RoomBodyAt(3), nullptr);
    EXPECT_EQ(World::RoomEntryAt(-1), nullptr);
    // The room count stays as it was, so the missing array has to be noticed by itself.
    game.level->rooms = nullptr;
    EXPECT_EQ(World::RoomBodyAt(0), nullptr);
    World::SetLevel(nullptr);
    EXPECT_FALSE(World::HasLevel());
    EXPECT_EQ(World::CurrentRoomIndex(), -1);
}

TEST(CurrentRoom, OnlyThePointerToAnEntrysStartWithinTheCountIsARoom) {
    FakeLevel game;
    game.MakeCurrent(2);
    EXPECT_EQ(World::CurrentRoomIndex(), 2);
    // Four bytes into entry 1 is still inside the array, so a range test alone would accept it.
    // Only the remainder after dividing by the entry size gives it away.
    game.level->currentRoom =
        reinterpret_cast<RoomEntry*>(reinterpret_cast<uint8_t*>(&game.entries[1]) + 4);
    EXPECT_EQ(World::CurrentRoomIndex(), -1) << "not a multiple of 10132 from the start";
    // Exactly one entry too early: the distance divides evenly, so this one has to fail on its
    // sign.
    game.level->currentRoom = game.entries.data() - 1;
    EXPECT_EQ(World::CurrentRoomIndex(), -1) << "before the array";
    game.MakeCurrent(2);
    // With a count of 2 the last room is 1. Entry 2 still exists in memory, which is why
    // EntryIndex can name it below.
    game.level->roomCount = 2;
    EXPECT_EQ(World::CurrentRoomIndex(), -1) << "past the count";
    EXPECT_EQ(World::EntryIndex(&game.entries[2]), 2) << "the event's form has no count test";
    // A level object without rooms counts as no level, although its pointer is set.
    game.level->roomCount = 0;
    EXPECT_FALSE(World::HasLevel());
}

TEST(Entities, OnlyTheCurrentRoomHasAny) {
    FakeLevel game;
    game.MakeCurrent(1);
    // Entities 0 to 2 hang in the current room, room 1. Index 3 runs off the end of the list, and
    // room 0 has no entities even for index 0.
    game.Chain(3);
    EXPECT_EQ(World::FirstEntity(1), &game.entities[0]);
    EXPECT_EQ(World::FirstEntity(0), nullptr);
    EXPECT_EQ(World::FirstEntity(-1), nullptr) << "the walk wants the room's own index";
    EXPECT_EQ(World::EntityAt(1, 2), &game.entities[2]);
    EXPECT_EQ(World::EntityAt(1, 3), nullptr);
    EXPECT_EQ(World::EntityAt(1, -1), nullptr);
    EXPECT_EQ(World::EntityAt(0, 0), nullptr);
    EXPECT_EQ(World::EntityCount(1), 3);
    EXPECT_EQ(World::EntityCount(0), 0);
}

TEST(Entities, TheWalkStopsAfterFourHundred) {
    FakeLevel game;
    game.MakeCurrent(0);
    // One entity more than the cap: index 399 is the four hundredth node and the last one found,
    // index 400 the first one refused.
    game.Chain(401);
    EXPECT_EQ(World::EntityAt(0, 399), &game.entities[399]);
    EXPECT_EQ(World::EntityAt(0, 400), nullptr);
    EXPECT_EQ(World::EntityCount(0), 400);
    // A list that loops on itself ends at the cap too.
    game.entities[9].next = &game.entities[0];
    // Nodes 0 to 9 now form a ring without an end, so only the cap lets the count return.
    EXPECT_EQ(World::EntityCount(0), 400);
}

TEST(Entities, TheWalkStopsAtANodeThatDoesNotLieInReadableMemory) {
    FakeLevel game;
    game.MakeCurrent(0);
    game.Chain(2);
    MappedPages pages;
    ASSERT_TRUE(pages.Map({PageKind::ReadWrite, PageKind::Reserved}));
    // A node whose 1492 bytes run into the reserved page.
    auto* straddling = reinterpret_cast<GameEntity*>(pages.Page(1) - 100);
    // The first 100 bytes of this node can be read and the other 1392 cannot. Testing its first
    // byte alone would let it through, so the whole node has to be checked before it counts.
    game.entities[1].next = straddling;
    EXPECT_EQ(World::EntityAt(0, 1), &game.entities[1]);
    EXPECT_EQ(World::EntityAt(0, 2), nullptr);
    EXPECT_EQ(World::EntityCount(0), 2);
    // Here not even the first byte can be read.
    game.entities[1].next = reinterpret_cast<GameEntity*>(pages.Page(1));
    EXPECT_EQ(World::EntityCount(0), 2);
}

TEST(Entities, ThePlayerIsFoundByTheWalkWhenTheRunRecordHasNone) {
    FakeLevel game;
    EXPECT_EQ(World::FindPlayer(), nullptr) << "no current room";
    game.MakeCurrent(0);
    // The second argument makes entity 3 the player. The later Chain(5) builds the list without
    // one, so the walk reaches the end and answers null.
    game.Chain(5, 3);
    EXPECT_EQ(World::FindPlayer(), &game.entities[3]);
    game.Chain(5);
    EXPECT_EQ(World::FindPlayer(), nullptr);
}

TEST(Placements, CountsArraysAndRecordsAreCheckedBeforeUse) {
    FakeLevel game;
    game.MakeCurrent(0);
    // The list holds the classes of the placements in array order; the tests find each record
    // again through game.pointers.
    game.Place(0, {9, 2, 10});
    EXPECT_EQ(World::PlacementAt(0, 1), game.pointers[1]);
    EXPECT_EQ(World::PlacementAt(-1, 2), game.pointers[2]);
    EXPECT_EQ(World::PlacementAt(0, 3), nullptr);
    EXPECT_EQ(World::PlacementAt(0, -1), nullptr);
    EXPECT_EQ(World::PlacementAt(1, 0), nullptr) << "room 1 has none";
    // A null slot inside the count is answered with null and does not shift the indices after it.
    game.pointers[1] = nullptr;
    EXPECT_EQ(World::PlacementAt(0, 1), nullptr);
    // The three pointers are still in place, but a count that cannot be right discredits the whole
    // array, so even index 0 is refused.
    game.entries[0].body.placementCount = 4097;
    EXPECT_EQ(World::PlacementAt(0, 0), nullptr) << "a count past 4096 is a corrupt body";
}

TEST(Placements, RoomMemoryNeedsItsTag) {
    FakeLevel game;
    RoomMemory memory{};
    game.entries[1].body.memory = &memory;
    // The pointer is set, but the zeroed block does not carry the tag yet.
    EXPECT_EQ(World::RoomMemoryOf(1), nullptr);
    memory.tag = kRoomMemoryTag;
    EXPECT_EQ(World::RoomMemoryOf(1), &memory);
    EXPECT_EQ(World::RoomMemoryOf(0), nullptr);
}

struct NameCase {
    const char* label;
    std::string bytes;  // at the name offset; the rest of the record is zero
    std::string expected;
};

// A name that breaks a rule gives an empty string, never a shortened one: a control character
// after "ga" does not leave "ga".
TEST(Placements, NamesAreTwoToSixtyThreePrintableCharactersEndedByAZero) {
    const NameCase cases[] = {
        {"a name", std::string("gate_3"), "gate_3"},
        {"two characters", std::string("ab"), "ab"},
        {"one character", std::string("a"), ""},
        {"nothing", std::string(""), ""},
        {"63 characters", std::string(63, 'x'), std::string(63, 'x')},
        {"64 without a zero", std::string(64, 'x'), ""},
        {"a control character", std::string("ga\ate"), ""},
        {"a byte above 0x7E", std::string("ga\x7Fte"), ""},
    };
    const World::PlacementClassRow* door = World::ClassRowOf(2);
    ASSERT_NE(door, nullptr);
    for (const NameCase& c : cases) {
        std::vector<uint8_t> record(300, 0);
        record[0] = 2;
        // Copies the characters without a terminator; the zeroed record supplies it. For 64
        // characters the zero is therefore the 65th byte, one further than a name may reach.
        std::memcpy(record.data() + door->nameOffset, c.bytes.data(), c.bytes.size());
        const auto* placement = reinterpret_cast<const Placement*>(record.data());
        EXPECT_EQ(std::string(World::PlacementName(placement, door)), c.expected) << c.label;
    }
}

TEST(Placements, AClassOutsideTheTableIsSearchedFromOffsetFour) {
    EXPECT_EQ(World::ClassRowOf(1), nullptr);
    EXPECT_EQ(World::ClassRowOf(10)->positionOffset, 0x44u);
    EXPECT_EQ(World::ClassRowOf(9)->liveOffset, 0x4u);
    std::vector<uint8_t> record(300, 0);
    // Class 1 has no row, and without a row PlacementName has to search the record for the first
    // run of bytes that passes as a name.
    record[0] = 1;
    record[40] = 'x';  // one character is not a name
    std::memcpy(record.data() + 90, "belt", 5);
    const auto* placement = reinterpret_cast<const Placement*>(record.data());
    EXPECT_STREQ(World::PlacementName(placement, nullptr), "belt");
    std::memset(record.data() + 90, 0, 5);
    // Offset 129 is the first start the search no longer tries, so a perfectly good name there
    // stays unfound.
    std::memcpy(record.data() + 129, "late", 5);
    EXPECT_STREQ(World::PlacementName(placement, nullptr), "") << "past offset 128";
    EXPECT_STREQ(World::PlacementName(nullptr, nullptr), "");
}

TEST(Placements, SavedSpansAddTheSizesOfThoseBefore) {
    FakeLevel game;
    game.MakeCurrent(0);
    // The saved sizes by class are 1 for 9, 10 and 11, 12 for 2, and 0 for 1. Placement 4 thus
    // starts at 1 + 1 + 12 + 0 = 14, the same offset as placement 3, which saves nothing.
    game.Place(0, {9, 9, 2, 1, 10, 11});
    struct Span {
        int32_t n;
        bool answer;
        int32_t offset, size;
        uint32_t placementClass;
    };
    const Span spans[] = {
        {0, true, 0, 1, 9},   {2, true, 2, 12, 2},  {3, false, 14, 0, 1},
        {4, true, 14, 1, 10}, {5, true, 15, 1, 11}, {6, false, 0, 0, 0},
        {-1, false, 0, 0, 0},
    };
    for (const Span& s : spans) {
        // Starting values that no answer uses. A false answer writes its outputs too: a class that
        // saves nothing still reports its offset and class, an index outside reports zeros.
        int32_t offset = -7, size = -7;
        uint32_t placementClass = 77;
        EXPECT_EQ(World::PlacementSaveSpan(0, s.n, &offset, &size, &placementClass), s.answer)
            << s.n;
        EXPECT_EQ(offset, s.offset) << s.n;
        EXPECT_EQ(size, s.size) << s.n;
        EXPECT_EQ(placementClass, s.placementClass) << s.n;
    }
    int32_t size = 0;
    // Room 0 is current, yet -1 does not fall back to it as it does in PlacementAt. Null outputs
    // are skipped.
    EXPECT_FALSE(World::PlacementSaveSpan(-1, 0, nullptr, &size, nullptr))
        << "a negative room is the room being built only";
    World::SetRoomBeingBuilt(&game.entries[0].body);
    EXPECT_TRUE(World::PlacementSaveSpan(-1, 2, nullptr, &size, nullptr));
    EXPECT_EQ(size, 12);
}

TEST(Cells, FormulasRoundTowardNegativeInfinity) {
    struct Case {
        float x, y;
        int32_t column, row;
    };
    // Cells are 0.1 wide, columns count from x = -2.0 to the right and rows from y = 1.45
    // downward. For x = -2.25 that is -2.5 cells, so column -3; cutting off the fraction would
    // give -2 and would turn -2.05 into column 0.
    const Case cases[] = {
        {-2.0f, 1.45f, 0, 0},  {-1.95f, 1.40f, 0, 0},  {1.99f, -1.44f, 39, 28},
        {0.0f, 0.0f, 20, 14},  {-2.05f, 1.5f, -1, -1}, {-2.25f, 1.60f, -3, -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(World::CellColumn(c.x), c.column) << c.x;
        EXPECT_EQ(World::CellRow(c.y), c.row) << c.y;
    }
    EXPECT_FLOAT_EQ(World::CellCentreX(0), -1.95f);
    EXPECT_FLOAT_EQ(World::CellCentreY(0), 1.40f);
    EXPECT_FLOAT_EQ(World::CellCentreX(39), 1.95f);
    // A centre lies half a cell from either edge, so float rounding cannot push it into the
    // neighbouring cell on the way back.
    for (int32_t column = 0; column < kRoomColumns; ++column) {
        EXPECT_EQ(World::CellColumn(World::CellCentreX(column)), column);
    }
    for (int32_t row = 0; row < kRoomRows; ++row) {
        EXPECT_EQ(World::CellRow(World::CellCentreY(row)), row);
    }
}

TEST(Stamp, StartsAboveZeroAndRisesByOne) {
    // The stamp is compared with an earlier reading, not a fixed number, because other tests raise
    // it too.
    const uint32_t before = World::LevelStamp();
    EXPECT_NE(before, 0u);
    World::RaiseLevelStamp();
    EXPECT_EQ(World::LevelStamp(), before + 1);
}

}  // namespace
