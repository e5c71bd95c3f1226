// The room slots' answers and errors, cells, placements, the parts of a room a save keeps and
// the room memory, over the stand-in's loaded level.
#include <functional>

#include "ChildProcess.h"
#include "MappedPages.h"
#include "RoomsFixture.h"
#include "graphics/mmd/ModelRegistry.h"
#include "standin/models/GameModels.h"
#include "standin/world/level/RoomRoutines.h"

namespace {

// Below the lowest address the system ever maps.
void* const kUnmapped = reinterpret_cast<void*>(0x3010);

// Zeroes the whole record, then sets only its size field. That size is what the caller claims, not
// what the type has, so a test can offer a record shorter than the real one; the slots decide by
// it how much they may read or fill.
template <typename Record>
Record Sized(uint32_t size) {
    Record record{};
    record.size = size;
    return record;
}

// One row of the error table: a call that must answer 0, and the code and text it must leave on
// the handle. The closures capture the test's locals by reference, so the records they use must
// outlive the loop that runs them.
struct ErrorCase {
    const char* what;
    std::function<int()> call;
    int code;
    std::string message;
};

// Runs every row against one handle and compares the level with a snapshot twice: after the calls,
// to show that a refused change wrote nothing, and after the drop, to show that a refused change
// left nothing behind to be put back.
TEST_F(RoomsTest, EveryFailingSlotAnswersZeroWithItsCodeAndMessageAndChangesNothing) {
    ModHandle* h = first;
    RoomBoxRecord box = Box(1, 1.0f);
    // One byte short of the size word, word0 and six floats: 4 + 4 + 24 = 32.
    RoomBoxRecord shortBox = Sized<RoomBoxRecord>(31);
    // A read accepts a record shorter than the full one, so the plain short box would not fail
    // there. A size of 2 does not even cover the size field itself, and that is refused.
    RoomBoxRecord tinyBox = Sized<RoomBoxRecord>(2);
    LightTriangleRecord triangle = Triangle(7);
    // One byte short of the size word and nine words: 4 + 36 = 40.
    LightTriangleRecord shortTriangle = Sized<LightTriangleRecord>(39);
    RoomThingRecord thing = Sized<RoomThingRecord>(sizeof(RoomThingRecord));
    // 20 of the 24 bytes, so the last data word is cut off.
    RoomThingRecord shortThing = Sized<RoomThingRecord>(20);
    RoomMemoryRecord memory = Sized<RoomMemoryRecord>(sizeof(RoomMemoryRecord));
    // 16 of the 20 bytes, so the value, which comes last, is cut off.
    RoomMemoryRecord shortMemory = Sized<RoomMemoryRecord>(16);
    const auto* unmappedBox = static_cast<const RoomBoxRecord*>(kUnmapped);
    const auto* unmappedTriangle = static_cast<const LightTriangleRecord*>(kUnmapped);
    std::vector<char> grid(1160, 'x');
    const char cell[8] = {'c'};
    // Code 1 names an index that does not exist, 2 an unusable argument, 3 a room that cannot be
    // worked on and 5 a thing that is never saved. Where two things are wrong, the row fixes which
    // check wins: GetRoomThing with room 99 and null answers 2, so null is looked at first. Two
    // null rows are not code 2: SetRoomThing answers 1 and SetRoomMemory 3. The character 0x100 is
    // refused because its low byte is zero. Room 0 has three boxes, two light triangles and five
    // things, so 3, 2 and 5 are the first indexes past the end.
    const ErrorCase cases[] = {
        {"GetRoomBox room", [&] { return w.GetRoomBox(h, 99, 0, &box); }, 1, "room 99 has no box 0"},
        {"GetRoomBox index", [&] { return w.GetRoomBox(h, 0, 3, &box); }, 1, "room 0 has no box 3"},
        {"GetRoomBox null", [&] { return w.GetRoomBox(h, 0, 0, nullptr); }, 2,
         "GetRoomBox was given nowhere to put it"},
        {"GetRoomBox short", [&] { return w.GetRoomBox(h, 0, 0, &tinyBox); }, 2,
         "GetRoomBox was given nowhere to put it"},
        {"SetRoomBox index", [&] { return w.SetRoomBox(h, 0, -1, &box); }, 1,
         "room 0 has no box -1"},
        {"SetRoomBox null", [&] { return w.SetRoomBox(h, 0, 0, nullptr); }, 2,
         "SetRoomBox was given no box to write"},
        {"SetRoomBox short", [&] { return w.SetRoomBox(h, 0, 0, &shortBox); }, 2,
         "SetRoomBox was given no box to write"},
        {"SetRoomBox unreadable", [&] { return w.SetRoomBox(h, 0, 0, unmappedBox); }, 2,
         "SetRoomBox was given no box to write"},
        {"AddRoomBox room", [&] { return w.AddRoomBox(h, 99, &box); }, 3,
         "there is no room 99 to put a box in"},
        {"AddRoomBox short", [&] { return w.AddRoomBox(h, 0, &shortBox); }, 2,
         "AddRoomBox was given no box to add"},
        {"AddRoomBox unreadable", [&] { return w.AddRoomBox(h, 0, unmappedBox); }, 2,
         "AddRoomBox was given no box to add"},
        {"RemoveRoomBox room", [&] { return w.RemoveRoomBox(h, 99, 0); }, 3,
         "there is no room 99 to take a box out of"},
        {"RemoveRoomBox index", [&] { return w.RemoveRoomBox(h, 0, 3); }, 1,
         "room 0 has no box 3"},
        {"GetLightTriangle index", [&] { return w.GetLightTriangle(h, 0, 2, &triangle); }, 1,
         "room 0 has no light triangle 2"},
        {"GetLightTriangle null", [&] { return w.GetLightTriangle(h, 0, 0, nullptr); }, 2,
         "GetLightTriangle was given nowhere to put it"},
        {"SetLightTriangle room", [&] { return w.SetLightTriangle(h, 99, 0, &triangle); }, 1,
         "room 99 has no light triangle 0"},
        {"SetLightTriangle short", [&] { return w.SetLightTriangle(h, 0, 0, &shortTriangle); }, 2,
         "SetLightTriangle was given nothing to write"},
        {"AddLightTriangle room", [&] { return w.AddLightTriangle(h, 99, &triangle); }, 3,
         "there is no room 99 to light"},
        {"AddLightTriangle unreadable", [&] { return w.AddLightTriangle(h, 0, unmappedTriangle); },
         2, "AddLightTriangle was given nothing to add"},
        {"SetRoomCell room", [&] { return w.SetRoomCell(h, 99, 0, 0, 'x'); }, 1,
         "room 99 has no cell 0,0"},
        {"SetRoomCell x", [&] { return w.SetRoomCell(h, 0, 40, 0, 'x'); }, 1,
         "room 0 has no cell 40,0"},
        {"SetRoomCell y", [&] { return w.SetRoomCell(h, 0, 0, 29, 'x'); }, 1,
         "room 0 has no cell 0,29"},
        {"SetRoomCell zero", [&] { return w.SetRoomCell(h, 0, 0, 0, 0x100); }, 2,
         "a cell is a character; ' ' is the empty one"},
        {"SetRoomCellRecord cell", [&] { return w.SetRoomCellRecord(h, 0, -1, 0, cell, 8); }, 1,
         "room 0 has no cell -1,0"},
        {"SetRoomCellRecord null", [&] { return w.SetRoomCellRecord(h, 0, 0, 0, nullptr, 8); }, 2,
         "SetRoomCellRecord was given no bytes to write"},
        {"SetRoomCellRecord length", [&] { return w.SetRoomCellRecord(h, 0, 0, 0, cell, 0); }, 2,
         "SetRoomCellRecord was given no bytes to write"},
        {"SetRoomCellRecord unreadable",
         [&] { return w.SetRoomCellRecord(h, 0, 0, 0, kUnmapped, 8); }, 2,
         "SetRoomCellRecord was given no bytes to write"},
        {"SetRoomGrid room", [&] { return w.SetRoomGrid(h, 99, grid.data(), 1160); }, 3,
         "there is no room 99 to write"},
        {"SetRoomGrid count", [&] { return w.SetRoomGrid(h, 0, grid.data(), 1159); }, 2,
         "a room grid is 1160 cells and 1159 were given"},
        {"SetRoomGrid null", [&] { return w.SetRoomGrid(h, 0, nullptr, 1160); }, 2,
         "a room grid is 1160 cells and 1160 were given"},
        {"GetRoomThing null", [&] { return w.GetRoomThing(h, 99, 0, nullptr); }, 2,
         "GetRoomThing wants somewhere to answer"},
        {"GetRoomThing room", [&] { return w.GetRoomThing(h, 99, 0, &thing); }, 1,
         "room 99 has no thing 0"},
        {"GetRoomThing index", [&] { return w.GetRoomThing(h, 0, 5, &thing); }, 1,
         "room 0 has no thing 5"},
        {"SetRoomThing null", [&] { return w.SetRoomThing(h, 0, 0, nullptr); }, 1,
         "room 0 has no thing 0"},
        {"SetRoomThing conveyer", [&] { return w.SetRoomThing(h, 0, 4, &thing); }, 5,
         "a thing tagged 1 is never saved"},
        {"SetRoomThing short", [&] { return w.SetRoomThing(h, 0, 0, &shortThing); }, 2,
         "SetRoomThing was given a record shorter than its 24 bytes"},
        {"GetRoomMemory null", [&] { return w.GetRoomMemory(h, 0, nullptr); }, 2,
         "GetRoomMemory wants somewhere to answer"},
        {"SetRoomMemory room", [&] { return w.SetRoomMemory(h, 99, &memory); }, 3,
         "room 99 keeps nothing a save would take"},
        {"SetRoomMemory null", [&] { return w.SetRoomMemory(h, 0, nullptr); }, 3,
         "room 0 keeps nothing a save would take"},
        {"SetRoomMemory short", [&] { return w.SetRoomMemory(h, 0, &shortMemory); }, 2,
         "SetRoomMemory was given a record shorter than its 20 bytes"},
    };
    // Building the table above calls nothing, since each row only holds a closure, so this is
    // still the level as loaded.
    const Standin::Level::Snapshot before = Standin::Level::Take(Image());
    for (const ErrorCase& c : cases) {
        // The code and text are read straight after the call because the next row's failure
        // replaces them on the same handle.
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(h->lastErrorCode, c.code) << c.what;
        EXPECT_EQ(h->lastErrorText, c.message) << c.what;
    }
    EXPECT_EQ(Changed(before), std::vector<std::string>{});
    // Nothing was backed up either: the unload writes nothing.
    Drop(h);
    EXPECT_EQ(Changed(before), std::vector<std::string>{});
}

// A room whose body cannot be read (the level's room array running into pages that are not
// committed) is no room to every read and change of its parts: 0, never a crash.
TEST_F(RoomsTest, ARoomWhoseBodyCannotBeReadIsNoRoomToAnyOfItsParts) {
    // AddStatic gets a real model with a registered id, so its refusal below cannot be put down to
    // an unknown model.
    GameModel* model = reinterpret_cast<GameModel*>(Standin::GameModels::At(Image(), 0));
    ASSERT_NE(model, nullptr);
    StaticRecord statics{};
    statics.size = sizeof statics;
    statics.visible = 1;
    statics.model = ModelRegistry::IdOf(model, nullptr);
    ASSERT_NE(statics.model, 0u);
    // Only the first of the three pages is committed; touching either of the others faults. An
    // entry that starts on page 0 and runs past its end is therefore half readable.
    MappedPages pages;
    ASSERT_TRUE(pages.Map({PageKind::ReadWrite, PageKind::Reserved, PageKind::Reserved}));
    // Entry 0 begins on the readable page, tagged as a built room; the rest lies beyond it.
    const uint32_t tag = Standin::RoomObjects::kBuiltRoomTag;
    // The tag lies 4 bytes into the entry, on the readable page. A check of the tag alone passes,
    // so a slot has to find out separately that the body cannot be read.
    std::memcpy(pages.Page(0) + sizeof(int32_t), &tag, sizeof tag);
    Standin::GameLevel* level = Standin::Level::Object(Image());
    // Puts the level's own room array and count back when the test leaves its scope, before
    // TearDown drops the mods and frees the level. It is declared after the pages, so it is
    // destroyed before them and the level never points at pages that are gone.
    struct Rooms {
        Standin::GameLevel* level;
        Standin::RoomEntry* rooms;
        int32_t count;
        ~Rooms() {
            level->rooms = rooms;
            level->roomCount = count;
        }
    } kept{level, level->rooms, level->roomCount};
    // From here to the end of the test the level's rooms are the half-mapped pages, so the
    // fixture's Body(0) must not be read. With a count of 1, index 0 is in range and a refusal
    // cannot come from the index.
    level->rooms = reinterpret_cast<Standin::RoomEntry*>(pages.Page(0));
    level->roomCount = 1;
    ModHandle* h = first;
    constexpr int kCells = 40 * 29;
    char grid[kCells] = {};
    uint8_t cell[8] = {};
    float raw[6] = {};
    RoomBoxRecord box = Box(1, 1.0f);
    LightTriangleRecord triangle = Triangle(1);
    PlacementRecord placement = Sized<PlacementRecord>(sizeof(PlacementRecord));
    // Each call must answer 0. Cell 39,28 is the last one of the 40 by 29 grid, at 28 * 40 + 39 =
    // 1159. AddStatic's closure also wants an error code on the handle; it tests that itself,
    // where the call runs, and turns a proper refusal into 0 and anything else into 1.
    const struct {
        const char* what;
        std::function<int()> call;
    } calls[] = {
        {"GetRoomCell", [&] { return static_cast<int>(w.GetRoomCell(h, 0, 39, 28)); }},
        {"GetRoomGrid", [&] { return w.GetRoomGrid(h, 0, grid, kCells); }},
        {"GetRoomCellRecord", [&] { return w.GetRoomCellRecord(h, 0, 39, 28, cell, 8); }},
        {"SetRoomCell", [&] { return w.SetRoomCell(h, 0, 39, 28, 'x'); }},
        {"SetRoomGrid", [&] { return w.SetRoomGrid(h, 0, grid, kCells); }},
        {"GetBoxRaw", [&] { return w.GetBoxRaw(h, 0, 0, raw); }},
        {"GetRoomBox", [&] { return w.GetRoomBox(h, 0, 0, &box); }},
        {"SetRoomBox", [&] { return w.SetRoomBox(h, 0, 0, &box); }},
        {"AddRoomBox", [&] { return w.AddRoomBox(h, 0, &box); }},
        {"GetLightTriangle", [&] { return w.GetLightTriangle(h, 0, 0, &triangle); }},
        {"GetPlacementCount", [&] { return w.GetPlacementCount(h, 0); }},
        {"GetPlacement", [&] { return w.GetPlacement(h, 0, 0, &placement); }},
        {"AddStatic",
         [&] { return w.AddStatic(h, 0, &statics) == 0 && h->lastErrorCode != 0 ? 0 : 1; }},
    };
    for (const auto& c : calls) {
        // A fault in a child process comes back as a signal instead of ending the whole test
        // program, so the remaining calls are still tried. Exit code 0 means that the call
        // returned and answered 0.
        const ChildEnd end = RunInChild([&] { return c.call() == 0 ? 0 : 1; });
        EXPECT_EQ(end.signal, 0) << c.what;
        EXPECT_EQ(end.exitCode, 0) << c.what;
    }
}

// The slots must look at the handle before they touch the level or the caller's record. The writes
// are given valid rooms, indexes and records, so only the handle can be the cause of the refusal.
TEST_F(RoomsTest, AHandleWithoutTheTagReadsAndWritesNothing) {
    RoomMemoryRecord memory = Sized<RoomMemoryRecord>(sizeof(RoomMemoryRecord));
    // A read that went through would set present to 0 or 1, so 77 surviving shows that the record
    // was not filled.
    memory.present = 77;
    RoomBoxRecord box = Box(5, 5.0f);
    const Standin::Level::Snapshot before = Standin::Level::Take(Image());
    // 64 zero words are readable memory without the tag, so the refusal comes from what the handle
    // holds and not from a failed read.
    std::vector<uint32_t> untagged(64, 0);
    auto* handle = reinterpret_cast<ModHandle*>(untagged.data());
    EXPECT_EQ(w.GetRoomMemory(handle, 0, &memory), 0);
    EXPECT_EQ(memory.present, 77);
    EXPECT_EQ(w.SetRoomBox(handle, 0, 0, &box), 0);
    EXPECT_EQ(w.AddRoomBox(handle, 0, &box), 0);
    EXPECT_EQ(w.SetRoomCell(handle, 0, 0, 0, 'q'), 0);
    EXPECT_EQ(Changed(before), std::vector<std::string>{});
}

// The slots take x before y, while the level stores rows first: cell 3,4 is cells[4][3]. The three
// ways in (character, 8-byte record, whole grid) are each checked against the level's own memory.
TEST_F(RoomsTest, CellsAreReadAndWrittenAsCharactersRecordsAndGrids) {
    // Index -1 on a write stands for the current room, so its real index is needed to see where
    // the character went.
    const int32_t current = CurrentIndex();
    // Outside a room parse -1 reads nothing, but writes the current room.
    EXPECT_EQ(w.GetRoomCell(first, -1, 3, 4), '\0');
    EXPECT_EQ(w.SetRoomCell(first, -1, 3, 4, 'Q'), 1);
    EXPECT_EQ(Body(current).cells[4][3].character, 'Q');
    EXPECT_EQ(w.GetRoomCell(first, current, 3, 4), 'Q');
    // x runs from 0 to 39, so 40 reads as no character.
    EXPECT_EQ(w.GetRoomCell(first, current, 40, 4), '\0');

    // ' ' empties a cell; a record of 20 bytes writes the cell's 8.
    EXPECT_EQ(w.SetRoomCell(first, 0, 1, 1, ' '), 1);
    EXPECT_EQ(Body(0).cells[1][1].character, ' ');
    // The record below is 20 bytes and a cell holds 8. Writing it all would spill 12 bytes into
    // the cells that follow, so those 12 are kept for comparison.
    const std::vector<uint8_t> next = Bytes(&Body(0).cells[2][2], 12);
    std::vector<uint8_t> record(20, 0xAB);
    // The answer is the number of bytes written, 8, and not the 20 that were offered.
    EXPECT_EQ(w.SetRoomCellRecord(first, 0, 1, 2, record.data(), 20), 8);
    EXPECT_EQ(Bytes(&Body(0).cells[2][1], 8), std::vector<uint8_t>(8, 0xAB));
    EXPECT_EQ(Bytes(&Body(0).cells[2][2], 12), next);
    uint8_t out[8] = {};
    // A read needs room for the whole cell: 7 bytes are refused, and 8 answer 1, which is success
    // and not a byte count.
    EXPECT_EQ(w.GetRoomCellRecord(first, 0, 1, 2, out, 7), 0);
    EXPECT_EQ(w.GetRoomCellRecord(first, 0, 1, 2, out, 8), 1);
    EXPECT_EQ(Bytes(out, 8), std::vector<uint8_t>(8, 0xAB));

    // A grid of zeros changes nothing; a grid's characters land row by row.
    const std::vector<uint8_t> cells = Cells(2);
    // In a grid, '\0' means "leave this cell alone", which lets a caller change a few cells
    // without knowing the others. Emptying a cell takes ' '.
    const std::vector<char> zeros(1160, '\0');
    EXPECT_EQ(w.SetRoomGrid(first, 2, zeros.data(), 1160), 1);
    EXPECT_EQ(Cells(2), cells);
    std::vector<char> grid(1160, '\0');
    // Index 41 is row 41 / 40 = 1 and column 41 % 40 = 1, hence cells[1][1].
    grid[41] = 'g';
    EXPECT_EQ(w.SetRoomGrid(first, 2, grid.data(), 1160), 1);
    EXPECT_EQ(Body(2).cells[1][1].character, 'g');
    std::vector<char> read(1160, '\0');
    // A buffer one cell short gets nothing rather than part of the grid; a full one answers the
    // count of 1160.
    EXPECT_EQ(w.GetRoomGrid(first, 2, read.data(), 1159), 0);
    EXPECT_EQ(w.GetRoomGrid(first, 2, read.data(), 1160), 1160);
    EXPECT_EQ(read[41], 'g');
    // grid[0] was '\0' in the write, so the first cell still reads as the level's own character.
    EXPECT_EQ(read[0], static_cast<char>(Body(2).cells[0][0].character));
}

// A mod may make plain reads between a failed call and its look at the error. The two counts at
// the end behave otherwise: when they succeed they reset the code to 0.
TEST_F(RoomsTest, PlainReadsKeepTheLastErrorAndTheOthersClearIt) {
    // Room 99 has no cells, so this leaves code 1 on the handle, the value the checks below look
    // for.
    const auto failed = [&] { return w.SetRoomCell(first, 99, 0, 0, 'x'); };
    float floats[6] = {};
    PlacementRecord placement = Sized<PlacementRecord>(sizeof(PlacementRecord));
    char grid[1160];
    uint8_t cell[8];
    const std::function<void()> plain[] = {
        [&] { w.GetRoomCell(first, 0, 0, 0); },
        [&] { w.GetRoomGrid(first, 0, grid, 1160); },
        [&] { w.GetRoomCellRecord(first, 0, 0, 0, cell, 8); },
        [&] { w.GetBoxRaw(first, 0, 0, floats); },
        [&] { w.GetPlacementCount(first, 0); },
        [&] { w.GetPlacement(first, 0, 0, &placement); },
    };
    // The error is set anew before each read, so every read is tested on its own.
    for (const auto& call : plain) {
        failed();
        call();
        EXPECT_EQ(first->lastErrorCode, 1);
    }
    failed();
    EXPECT_EQ(w.GetLightTriangleCount(first, 0), 2);
    EXPECT_EQ(first->lastErrorCode, 0);
    failed();
    EXPECT_EQ(w.GetRoomThingCount(first, 0), 5);
    EXPECT_EQ(first->lastErrorCode, 0);
}

// GetRoomBox fills a sized record with word0 and the values, while GetBoxRaw gives the six values
// alone and takes no size.
TEST_F(RoomsTest, BoxesReadAsRecordsAndAsSixFloats) {
    const Standin::RoomBox& game = Body(0).boxes[1];
    RoomBoxRecord box = Sized<RoomBoxRecord>(sizeof(RoomBoxRecord));
    ASSERT_EQ(w.GetRoomBox(first, 0, 1, &box), 1);
    EXPECT_EQ(box.word0, game.word0);
    EXPECT_EQ(std::memcmp(box.values, game.values, sizeof box.values), 0);
    // GetBoxRaw is told no length, so the caller must have room for six floats. The seventh
    // element holds a marker that changes if the slot writes too far.
    float floats[7] = {0, 0, 0, 0, 0, 0, -9.0f};
    EXPECT_EQ(w.GetBoxRaw(first, 0, 1, floats), 1);
    EXPECT_EQ(std::memcmp(floats, game.values, sizeof game.values), 0);
    EXPECT_EQ(floats[6], -9.0f);
    EXPECT_EQ(w.GetBoxRaw(first, -1, 1, floats), 0) << "a negative index is the room being built";
    // A shorter record gets what it holds.
    RoomBoxRecord part = Sized<RoomBoxRecord>(8);
    // 8 bytes hold the size and word0 only, so the values stay zero and the size stays as the
    // caller gave it. Reads allow this; writes refuse a short box.
    ASSERT_EQ(w.GetRoomBox(first, 0, 1, &part), 1);
    EXPECT_EQ(part.size, 8u);
    EXPECT_EQ(part.word0, game.word0);
    EXPECT_EQ(part.values[0], 0.0f);
}

// The saved part of each class the stand-in places: door 12 bytes, bonus, monster and note
// one byte, the conveyer nothing.
TEST_F(RoomsTest, RoomThingsReadAndWriteTheSavedPartOfEachClass) {
    // Index in room 0, the class expected there and the number of bytes of it that a save keeps.
    const struct {
        int32_t n;
        int32_t placementClass;
        int32_t savedSize;
    } things[] = {{0, 2, 12}, {1, 9, 1}, {2, 10, 1}, {3, 11, 1}, {4, 1, 0}};
    // The placements are also read as raw bytes, so that a write is checked at its place in the
    // level and not only through the matching read.
    auto* const* placements = reinterpret_cast<uint8_t* const*>(Body(0).placements);
    for (const auto& t : things) {
        RoomThingRecord thing = Sized<RoomThingRecord>(sizeof(RoomThingRecord));
        ASSERT_EQ(w.GetRoomThing(first, 0, t.n, &thing), 1) << t.n;
        EXPECT_EQ(thing.placementClass, t.placementClass);
        EXPECT_EQ(thing.savedSize, t.savedSize);
        // The conveyer keeps nothing, and writing it is refused with code 5.
        if (t.savedSize == 0) continue;
        RoomThingRecord given = thing;
        // 0x1234 does not fit in one byte, so the classes that keep a single byte must show 0x34
        // and the door the whole word.
        given.data[0] = 0x1234;
        given.data[1] = 0x55;
        given.data[2] = 0x66;
        EXPECT_EQ(w.SetRoomThing(first, 0, t.n, &given), 1) << t.n;
        ASSERT_EQ(w.GetRoomThing(first, 0, t.n, &thing), 1);
        if (t.savedSize == 12) {
            EXPECT_EQ(thing.data[0], 0x1234);
            EXPECT_EQ(thing.data[2], 0x66);
            int32_t saved[3];
            // The door's 12 bytes are three words starting at offset 4, so data[1] is found at
            // offset 8.
            std::memcpy(saved, placements[t.n] + 4, sizeof saved);
            EXPECT_EQ(saved[1], 0x55);
        } else {
            EXPECT_EQ(thing.data[0], 0x34) << "the low byte is written";
            // Class 10 keeps its byte at offset 0x54; classes 9 and 11 keep theirs at offset 4.
            EXPECT_EQ(placements[t.n][t.placementClass == 10 ? 0x54 : 4], 0x34);
        }
    }
}

// The flag in the level's own record decides whether the value counts, both on reading and on
// writing. The flag in the caller's record is ignored on a write.
TEST_F(RoomsTest, RoomMemoryKeepsItsValueOnlyWhileItsOwnFlagIsSet) {
    auto* game = reinterpret_cast<Standin::RoomMemory*>(Body(0).memory);
    game->flag = 0;
    // A leftover value under a clear flag, which a read must hide and a write must leave alone.
    game->value = 5;
    RoomMemoryRecord memory = Sized<RoomMemoryRecord>(sizeof(RoomMemoryRecord));
    ASSERT_EQ(w.GetRoomMemory(first, 0, &memory), 1);
    EXPECT_EQ(memory.present, 1);
    EXPECT_EQ(memory.flag, 0);
    EXPECT_EQ(memory.value, 0) << "no value without the flag";

    // The fields are size, present, byte44, flag and value. Only the low byte of 0x1F7 is stored,
    // 0xF7, and the flag of 1 given here has no effect.
    RoomMemoryRecord given{sizeof given, 1, 0x1F7, 1, 99};
    ASSERT_EQ(w.SetRoomMemory(first, 0, &given), 1);
    EXPECT_EQ(game->byte44, 0xF7);
    EXPECT_EQ(game->value, 5) << "the memory's flag is clear";
    EXPECT_EQ(game->flag, 0) << "never written";
    // A non-zero flag lets the value through; 3 is used because it must read back as 1.
    game->flag = 3;
    ASSERT_EQ(w.SetRoomMemory(first, 0, &given), 1);
    EXPECT_EQ(game->value, 99);
    ASSERT_EQ(w.GetRoomMemory(first, 0, &memory), 1);
    EXPECT_EQ(memory.flag, 1);
    EXPECT_EQ(memory.value, 99);

    // A room without a memory record answers present 0 and no values.
    Body(0).memory = nullptr;
    memory = Sized<RoomMemoryRecord>(sizeof(RoomMemoryRecord));
    // A stale number in the caller's record, which the answer must clear to 0.
    memory.byte44 = 4;
    EXPECT_EQ(w.GetRoomMemory(first, 0, &memory), 1);
    EXPECT_EQ(memory.present, 0);
    EXPECT_EQ(memory.byte44, 0);
    Body(0).memory = reinterpret_cast<Standin::RoomMemory*>(game);
}

// A room of one door, two bonuses and a memory record whose flag is clear keeps 12 + 2 + 1.
TEST_F(RoomsTest, TheSaveSizeSumsTheSavedPartsAndTheMemory) {
    Standin::RoomBody& body = Body(0);
    // The first word of each placement is its class, so writing that word makes the room read as
    // holding something else.
    auto** placements = reinterpret_cast<uint32_t**>(body.placements);
    // Confirms the classes before two of them are overwritten, because the end of the test puts 10
    // and 11 back as fixed numbers.
    const std::vector<uint32_t> classes = {*placements[0], *placements[1], *placements[2],
                                           *placements[3], *placements[4]};
    EXPECT_EQ(classes, (std::vector<uint32_t>{2, 9, 10, 11, 1}));
    reinterpret_cast<Standin::RoomMemory*>(body.memory)->flag = 0;
    *placements[2] = 9;  // the monster read as a second bonus
    *placements[3] = 1;  // the note as a conveyer
    // The door keeps 12, the two bonuses 1 each, the two conveyers 0, and the memory 1 while its
    // flag is clear: 15.
    EXPECT_EQ(w.GetRoomSaveSize(first, 0), 15);
    reinterpret_cast<Standin::RoomMemory*>(body.memory)->flag = 1;
    // With the flag set the memory's value is saved too, 4 bytes more: 15 + 4 = 19.
    EXPECT_EQ(w.GetRoomSaveSize(first, 0), 19);
    *placements[2] = 10;
    *placements[3] = 11;
}

// A known class such as the bonus has fixed offsets for its fields. Other classes below 256 have
// none, so the name is looked for in the placement's bytes and the rest gets defaults.
TEST_F(RoomsTest, PlacementsOfKindIdsBelow256AreNamedByScanning) {
    Standin::RoomBody& body = Body(0);
    auto** placements = reinterpret_cast<uint8_t**>(body.placements);
    PlacementRecord record = Sized<PlacementRecord>(sizeof(PlacementRecord));
    EXPECT_EQ(w.GetPlacementCount(first, 0), 5);
    // The bonus: its name, live byte and position from the class's row.
    ASSERT_EQ(w.GetPlacement(first, 0, 1, &record), 1);
    EXPECT_EQ(record.placementClass, 9);
    // In a bonus the live byte is at offset 4, the name follows at 5 and the position is at 0x48.
    // It has one position, which is answered in both position fields.
    EXPECT_STREQ(record.name, reinterpret_cast<const char*>(placements[1] + 5));
    EXPECT_EQ(record.live, placements[1][4]);
    EXPECT_EQ(std::memcmp(record.position, placements[1] + 0x48, 12), 0);
    EXPECT_EQ(std::memcmp(record.position2, placements[1] + 0x48, 12), 0);

    // The conveyer turned into a kind's placement with a name at +16.
    uint8_t* conveyer = placements[4];
    // The 88 bytes are the class word and the 84 cleared below. They are put back later, so that
    // the level is freed with its real conveyer.
    const std::vector<uint8_t> kept = Bytes(conveyer, 88);
    // With everything after the class word zeroed, the name at offset 16 is the only text there is
    // to find.
    std::memset(conveyer + 4, 0, 84);
    std::strcpy(reinterpret_cast<char*>(conveyer + 16), "kind_thing");
    // 255 is the highest class accepted; 256, tried below, is the first refused.
    for (const uint32_t kind : {100u, 255u}) {
        std::memcpy(conveyer, &kind, 4);
        record = Sized<PlacementRecord>(sizeof(PlacementRecord));
        ASSERT_EQ(w.GetPlacement(first, 0, 4, &record), 1) << kind;
        EXPECT_EQ(record.placementClass, static_cast<int32_t>(kind));
        EXPECT_STREQ(record.name, "kind_thing");
        // The cleared bytes hold no live flag, so 1 is the default for these classes, as the zero
        // position is.
        EXPECT_EQ(record.live, 1);
        EXPECT_EQ(record.position[0], 0.0f);
    }
    const uint32_t tooHigh = 256;
    std::memcpy(conveyer, &tooHigh, 4);
    EXPECT_EQ(w.GetPlacement(first, 0, 4, &record), 0);
    std::memcpy(conveyer, kept.data(), kept.size());
    // The room has five placements, 0 to 4, so 5 is one past the end.
    EXPECT_EQ(w.GetPlacement(first, 0, 5, &record), 0);
    EXPECT_EQ(w.GetPlacement(first, -1, 0, &record), 0) << "a negative index is the room being built";
}

}  // namespace
