// Ctrls the game builds from a mod's block text, in a room or on cells the mod gives, and the
// records a mod made leaving the room when it unloads in that level.
#include <cstring>

#include "CtrlKindsFixture.h"

namespace {

// A placed block: its pos gives the spot, so Create and CreateInRoom can build it with no grid
// cells.
constexpr char kLift[] = "$lift {\n  $model models/lift.mdl\n  pos 5 20\n  move_speed 0.4\n}\n";
// A grid-walked block: it has a char and no pos, so it stands wherever the walk meets an 'L'. That
// is why CreateInRoom refuses it and CreateOn takes it.
constexpr char kLadder[] = "$ladder {\n  $model models/ladder.mdl\n  char L\n}\n";

// A zero cell means "not given", so a fresh grid asks for no change until a test writes a
// character into it.
std::vector<char> Cells() { return std::vector<char>(Standin::kRoomColumns * Standin::kRoomRows, 0); }

}  // namespace

// Refusals are checked for return value, code and full text. The case with neither text nor room
// pins the order of the checks: the missing block is reported before room 99 is.
TEST_F(CtrlKindsTest, CreateInRoomRefusesWhatItCannotBuild) {
    LoadCtrlLevel();
    // The message starts with the block's name as the mod spelled it: "$Door_Red" keeps its
    // capitals in the error although the match ignores case.
    const std::string walked =
        " is found by a walk of the room's grid, not placed, so it needs CreateOn and the cells it "
        "is to be found on";
    struct Case {
        const char* what;
        int room;
        const char* text;
        int code;
        std::string error;
    };
    const Case cases[] = {
        {"no text", -1, nullptr, OXEL_ERROR_BAD_ARGUMENT, "Create was given no block to read"},
        {"an empty text", -1, "", OXEL_ERROR_BAD_ARGUMENT, "Create was given no block to read"},
        {"no text and no room", 99, nullptr, OXEL_ERROR_BAD_ARGUMENT,
         "Create was given no block to read"},
        {"no such room", 99, kLift, OXEL_ERROR_NOT_AVAILABLE_NOW,
         "there is no room 99 to put a ctrl in"},
        {"a ladder", -1, kLadder, OXEL_ERROR_REFUSED, "$ladder" + walked},
        {"a door of any name and case", 2, "$Door_Red {\n $model m\n char D\n}", OXEL_ERROR_REFUSED,
         "$Door_Red" + walked},
        {"after a placed block", -1, "$lift {}\n$AIRWAY_DOWN {}", OXEL_ERROR_REFUSED,
         "$AIRWAY_DOWN" + walked},
        {"no $model", -1, "$lift {\n pos 3 3\n}", OXEL_ERROR_BAD_ARGUMENT,
         "the block made no ctrl; a missing $model or an unknown name does that"},
        {"a name the game does not know", -1, "$gizmo {\n $model m\n pos 3 3\n}",
         OXEL_ERROR_BAD_ARGUMENT,
         "the block made no ctrl; a missing $model or an unknown name does that"},
    };
    // Taken before the refusals so the check after the loop can show that they left no record in
    // the current room.
    const size_t before = Records(Current()).size();
    for (const Case& c : cases) {
        EXPECT_EQ(C().CreateInRoom(mod, c.room, c.text), 0) << c.what;
        EXPECT_EQ(LastCode(), c.code) << c.what;
        EXPECT_EQ(LastError(), c.error) << c.what;
    }
    EXPECT_EQ(Records(Current()).size(), before);
    // The grid-walked names inside a block are the block's own words.
    EXPECT_EQ(C().Create(mod, "$lift {\n $model m\n pos 3 3\n // no $ladder here\n}"), 1);
}

// Both calls add records, but a ctrl comes to life at once just in the current room. In room 22
// the record is there and nothing stands on it yet.
TEST_F(CtrlKindsTest, CreateBuildsInTheCurrentRoomAndCreateInRoomInAnyRoom) {
    LoadCtrlLevel();
    // New records go to the end of the room's array, so the old count is also the index of the
    // first new one: records[here] is the lift and records[here + 1] the teleport.
    const size_t here = Records(Current()).size();
    // Two blocks in one text: the return value counts the ctrls made, hence 2 below.
    std::string two = std::string(kLift) + "$teleport {\n $model m\n pos 30 4\n name gate_c\n}\n";
    EXPECT_EQ(C().Create(mod, two.c_str()), 2);
    const std::vector<void*> records = Records(Current());
    ASSERT_EQ(records.size(), here + 2);
    EXPECT_NE(StandingOn(records[here]), nullptr);  // brought to life at once
    EXPECT_NE(StandingOn(records[here + 1]), nullptr);

    // 22 is the room's number, while CreateInRoom takes its index among the level's rooms, so
    // IndexOf has to translate.
    Standin::RoomBody* far = Numbered(22);
    const size_t there = Records(far).size();
    EXPECT_EQ(C().CreateInRoom(mod, IndexOf(far), kLift), 1);
    EXPECT_EQ(Records(far).size(), there + 1);
    EXPECT_EQ(StandingOn(Records(far).back()), nullptr);
}

// No level is loaded here on purpose. The bad arguments must be reported even so, and just the
// last call, whose arguments are good, gets as far as finding no room.
TEST_F(CtrlKindsTest, CreateOnRefusesWhatItCannotBuild) {
    const std::vector<char> cells = Cells();
    struct Case {
        const char* what;
        const char* text;
        const char* cells;
        int count;
        std::string error;
    };
    // One message covers a null grid, a count of 0 and a count of 1161, one past the limit of
    // 1160.
    const std::string grid = "CreateOn wants a grid of up to 1160 cells to build on";
    const Case cases[] = {
        {"no text", nullptr, cells.data(), 5, "CreateOn was given no block to read"},
        {"an empty text", "", cells.data(), 5, "CreateOn was given no block to read"},
        {"no cells", kLadder, nullptr, 5, grid},
        {"no cell", kLadder, cells.data(), 0, grid},
        {"a cell past the grid", kLadder, cells.data(), 1161, grid},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(C().CreateOn(mod, c.text, c.cells, c.count), 0) << c.what;
        EXPECT_EQ(LastCode(), OXEL_ERROR_BAD_ARGUMENT) << c.what;
        EXPECT_EQ(LastError(), c.error) << c.what;
    }
    // Five zero cells are a valid grid, so the arguments pass and the lack of a room is what
    // refuses the call.
    EXPECT_EQ(C().CreateOn(mod, kLadder, cells.data(), 5), 0);
    EXPECT_EQ(LastCode(), OXEL_ERROR_NOT_AVAILABLE_NOW);
    EXPECT_EQ(LastError(), "there is no room to put a ctrl in");
}

TEST_F(CtrlKindsTest, CreateOnBuildsOnTheGivenCellsOnlyAndGivesTheOthersBack) {
    LoadCtrlLevel();
    Standin::RoomBody* room = Current();
    // A copy of the characters from before the call, since CreateOn changes the room's own cells
    // and the test must tell given cells from untouched ones.
    std::vector<uint8_t> was(Standin::kRoomColumns * Standin::kRoomRows);
    // The grid is read as one flat array, row after row: cell i is row i / kRoomColumns, column i
    // % kRoomColumns. CreateOn's cells use the same order.
    for (size_t i = 0; i < was.size(); ++i) was[i] = (&room->cells[0][0])[i].character;
    // Five cells of row 0: the ladder is the one 'L', the others keep what they are given.
    std::vector<char> cells = Cells();
    cells[0] = 'x';
    cells[1] = 'y';
    cells[2] = 0;  // not given: its own character comes back
    cells[3] = 'z';
    cells[4] = 'L';
    const size_t before = Records(room).size();
    // The count of 5 limits the call to the first five cells, although the vector is as large as
    // the room.
    EXPECT_EQ(C().CreateOn(mod, kLadder, cells.data(), 5), 1);
    ASSERT_EQ(Records(room).size(), before + 1);  // the walk found the one 'L', and only it
    EXPECT_NE(StandingOn(Records(room).back()), nullptr);
    // What row 0 must hold afterwards. Index 2 was passed as 0, so the old character is expected
    // there; the other four keep what the mod gave.
    const char given[] = {'x', 'y', static_cast<char>(was[2]), 'z', 'L'};
    for (size_t i = 0; i < was.size(); ++i) {
        const uint8_t now = (&room->cells[0][0])[i].character;
        // Cells 0 to 4 are compared with given, the rest with the copy: cell 3 must be 'z', cell 5
        // must be was[5]. The cast back to uint8_t keeps characters above 127 equal where char is
        // signed.
        const uint8_t expected = i < 5 ? static_cast<uint8_t>(given[i]) : was[i];
        ASSERT_EQ(now, expected) << "cell " << i;
    }
    // The room's own ladder ('H' cells) was not walked again.
    EXPECT_EQ(std::count(was.begin(), was.end(), 'H'), 6);
}

// Four records are made in the current room, one by each way of making them, and a fifth in room
// 22. The order of the calls matters: the checks pick the records out by position.
TEST_F(CtrlKindsTest, TheRecordsAModMadeLeaveTheRoomWhenItUnloads) {
    KindLog log;
    LoadCtrlLevel();
    const uint32_t kind = C().RegisterKind(mod, "lamp", &HearKind, &log);
    std::vector<char> cells = Cells();
    // Row 3, column 1: the single 'L' the ladder's walk can find.
    cells[Standin::kRoomColumns * 3 + 1] = 'L';
    // The room's records before the mod adds its own. They must all still be there, in the same
    // order, after the unload.
    const std::vector<void*> game = Records(Current());
    ASSERT_EQ(C().Create(mod, kLift), 1);
    const KindRecord record{kind, {0.1f, 0.2f, 0.0f}};
    ASSERT_NE(C().MakeRecord(mod, -1, kind, &record, sizeof record), 0u);
    ASSERT_NE(C().Borrow(mod, -1, kLift, &HearKind, &log), 0u);
    ASSERT_EQ(C().CreateOn(mod, kLadder, cells.data(), static_cast<int>(cells.size())), 1);
    ASSERT_EQ(C().CreateInRoom(mod, IndexOf(Numbered(22)), kLift), 1);
    const std::vector<void*> all = Records(Current());
    // The tail past the game's records, in call order: made[0] is the lift, made[1] the lamp,
    // made[2] the borrowed lift, made[3] the ladder from CreateOn.
    const std::vector<void*> made(all.begin() + static_cast<long>(game.size()), all.end());
    ASSERT_EQ(made.size(), 4u);
    std::vector<Standin::GameEntity*> ctrls;
    // The ctrls have to be looked up before the drop, while their records are still in the room.
    for (void* m : made) ctrls.push_back(StandingOn(m));
    // Counted with the mod's lift already in room 22, so the unload must bring it down by exactly
    // one.
    const size_t farBefore = Records(Numbered(22)).size();

    CtrlsCapability::DropMod(*mod);
    // What CreateOn built stays: the cells are the mod's grid change, not a record of its.
    std::vector<void*> left = game;
    // The ladder was last in the array, so it now follows the game's records directly, with the
    // three between them gone.
    left.push_back(made[3]);
    EXPECT_EQ(Records(Current()), left);
    EXPECT_EQ(Records(Numbered(22)).size(), farBefore - 1);
    // The first three ctrls must be marked taken along with their records; the ladder's ctrl,
    // checked after the loop, must not be.
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_NE(ctrls[i], nullptr) << i;
        EXPECT_EQ(ctrls[i]->taken, 1) << i;
    }
    EXPECT_EQ(ctrls[3]->taken, 0);
    // Once the game has let go of the taken ctrls, the three records are freed.
    const uint32_t freed = Standin::Ctrls::Seen().freed;
    // The freed count was read after DropMod, so the three frees counted here happen during the
    // frames and not in the drop itself.
    RunFrame();
    RunFrame();
    EXPECT_EQ(Standin::Ctrls::Seen().freed, freed + 3);
}

// The mod's lift belonged to a level that has since been freed. When the mod unloads, the loader
// must not look for that record in the new level and remove something there.
TEST_F(CtrlKindsTest, RecordsOfAnEarlierLevelAreLeftToTheGame) {
    LoadCtrlLevel();
    ASSERT_EQ(C().Create(mod, kLift), 1);
    // Freeing the level ends the first lift's record while the mod is still loaded; the second
    // load then starts from the game's own records.
    Standin::Level::Free(Image());
    LoadCtrlLevel();
    const std::vector<void*> records = Records(Current());
    CtrlsCapability::DropMod(*mod);
    EXPECT_EQ(Records(Current()), records);
}
