// The room grid and the maze through the game's own routines: cells of the edited room, the
// maze grown to reach a cell, the game's row growth one row a call, rooms made, placed,
// loaded and deleted, and the room-created handlers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "GridFilesFixture.h"
#include "standin/memory/Allocator.h"

namespace {

using Standin::MazeEditor::Seen;

// Gathers what a room-created handler was told and what its own call answered. paintAnswer starts
// at -1, which is neither the 1 of success nor the 0 of a refusal, so a handler that never ran
// can't pass for one that did.
struct Created {
    LevelEditorInterface* t;
    ModHandle* handle;
    std::vector<std::pair<int, int>> cells;
    int paintAnswer = -1;
};

// Paints through the interface while MakeRoom is still running. SetCell takes a layer, column and
// row but no room, so where the star at column 1, row 2 lands shows which room counts as edited
// while handlers run.
void OXEL_CALL HearCreated(int x, int y, void* user) {
    auto* created = static_cast<Created*>(user);
    created->cells.emplace_back(x, y);
    created->paintAnswer = created->t->SetCell(created->handle, 0, 1, 2, '*');
}

TEST_F(GridFilesTest, MakeRoomDoublesRowsThenColumnsUntilTheCellExists) {
    Created created{&t, mod, {}};
    ASSERT_NE(t.OnRoomCreated(mod, &HearCreated, &created), 0);
    ASSERT_EQ(t.MakeRoom(mod, 5, 9), 1) << Text(mod);
    // The fixture's maze is 4 by 4. Row 9 needs two doublings, 4 + 4 = 8 and then 8 + 8 = 16;
    // column 5 needs one, 4 + 4 = 8. The lists hold the amounts added, not the sizes reached.
    EXPECT_EQ(Seen().addRows, (std::vector<int32_t>{4, 8}));
    EXPECT_EQ(Seen().addColumns, (std::vector<int32_t>{4}));
    int width = 0, height = 0;
    ASSERT_EQ(t.MazeSize(mod, &width, &height), 1);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 16);
    EXPECT_EQ(t.HasRoom(mod, 5, 9), 1);
    // Growth adds empty cells: the neighbour lies inside the grown maze, yet only the cell asked
    // for got a room.
    EXPECT_EQ(t.HasRoom(mod, 4, 9), 0);
    EXPECT_EQ(created.cells, (std::vector<std::pair<int, int>>{{5, 9}}));
    // The handler painted into the new room, not into the room the game edits.
    EXPECT_EQ(created.paintAnswer, 1);
    // Cells are stored row by row, 40 to a row, so column 1 of row 2 is index 81.
    EXPECT_EQ(Room(5, 9)->layers[0][2 * 40 + 1], '*');
    // Points the editor at another cell, so that a star painted there by mistake would be read
    // back by GetCell.
    Select(0, 0);
    EXPECT_NE(t.GetCell(mod, 0, 1, 2), '*');
}

struct Deleter {
    LevelEditorInterface* t;
    ModHandle* handle;
    std::vector<int> answers;  // DeleteRoom, MakeRoom, LoadRoom on the new room's cell
    std::vector<std::string> texts;
};

// Tries to delete, remake and load over the very room it is being told about. The answers are only
// gathered here; the test judges them after MakeRoom has returned.
void OXEL_CALL DeleteCreated(int x, int y, void* user) {
    auto* deleter = static_cast<Deleter*>(user);
    // A braced list is evaluated left to right, so the answers are kept in the order DeleteRoom,
    // MakeRoom, LoadRoom.
    for (int answer : {deleter->t->DeleteRoom(deleter->handle, x, y),
                       deleter->t->MakeRoom(deleter->handle, x, y),
                       deleter->t->LoadRoom(deleter->handle, x, y, "rooms/kept.txt")}) {
        deleter->answers.push_back(answer);
        deleter->texts.push_back(std::to_string(deleter->handle->lastErrorCode) + " " +
                                 deleter->handle->lastErrorText.c_str());
    }
}

// One mod's handler tries to free the room being handed to the handlers, another's paints it:
// the room stays, the paint lands in it, and the game places it as it would have.
TEST_F(GridFilesTest, TheRoomBeingMadeIsNeitherFreedNorReplacedByAHandler) {
    // An output stream creates a file but not its folder, so the folder has to come first. With
    // kept.txt really there, LoadRoom's refusal can't be put down to a missing file.
    std::filesystem::create_directories(Standin::CRuntime::NativePath(GameFolderPath("rooms")));
    PutFile(GameFolderPath("rooms/kept.txt"), "$geometry\n{\n}\n");
    Deleter deleter{&t, other, {}, {}};
    Created created{&t, mod, {}};
    // The handlers belong to different mods, so the refusals are left on one handle while the
    // other mod's paint goes through in the same MakeRoom.
    ASSERT_NE(t.OnRoomCreated(other, &DeleteCreated, &deleter), 0);
    ASSERT_NE(t.OnRoomCreated(mod, &HearCreated, &created), 0);
    ASSERT_EQ(t.MakeRoom(mod, 1, 2), 1) << Text(mod);
    // The leading 3 is the error code, which DeleteCreated puts before the text.
    const std::string refused =
        "3 the room at 1,2 is being made or read, and the game goes on with it once its "
        "handlers return";
    EXPECT_EQ(deleter.answers, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(deleter.texts, (std::vector<std::string>{refused, refused, refused}));
    EXPECT_EQ(created.paintAnswer, 1);
    EditorRoom* room = Room(1, 2);
    ASSERT_NE(room, nullptr);
    // Asks the allocator whether the block is still live before the next line reads through the
    // pointer.
    EXPECT_TRUE(Standin::Allocator::Find(room).has_value());
    EXPECT_EQ(room->layers[0][2 * 40 + 1], '*');
    // Once the handlers have run the room is an ordinary one again.
    EXPECT_EQ(t.DeleteRoom(mod, 1, 2), 1);
    // The room is freed by now, so the pointer serves only as an address to look up and must not
    // be followed.
    EXPECT_FALSE(Standin::Allocator::Find(room).has_value());
}

TEST_F(GridFilesTest, GrowingThatCannotReachTheCellIsRefused) {
    // Each case gives the starting maze and the cell asked for. Column 256 is the nearest miss: a
    // maze has at most 256 columns, numbered 0 to 255.
    const struct {
        int32_t width, height;
        int x, y;
    } cases[] = {
        {4, 0, 0, 2},        // no rows: doubling nothing grows nothing
        {0, 4, 2, 0},        // no columns
        {4, 4, 0, 100000},   // far past any maze
        {4, 4, 100000, 0},
        {4, 4, 256, 0},
    };
    for (const auto& c : cases) {
        // Every case starts from a maze of its own size, so growth in one can't help the next.
        Standin::MazeEditor::Make(Image(), c.width, c.height);
        EXPECT_EQ(t.MakeRoom(mod, c.x, c.y), 0) << c.x << "," << c.y;
        EXPECT_EQ(Code(mod), OXEL_ERROR_BAD_ARGUMENT);
        EXPECT_EQ(Text(mod), std::to_string(c.x) + "," + std::to_string(c.y) +
                                 " is not a maze cell");
        // Allows one growth call at most, not a run of them. Zero rows doubled are still zero, so
        // a loop that went on until row 2 existed would never end.
        EXPECT_LE(Seen().addRows.size() + Seen().addColumns.size(), 1u);
    }
}

TEST_F(GridFilesTest, TheGamesRowGrowthRunsOneRowACall) {
    // A request for three rows reaches the game's routine as three requests for one, taking the
    // height from 4 to 7.
    ASSERT_EQ(Standin::MazeEditor::GrowRows(Image(), 3), 1);
    EXPECT_EQ(Seen().growRows, (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(Maze().height, 7);
    // Below one: the game's routine once, as it was asked.
    EXPECT_EQ(Standin::MazeEditor::GrowRows(Image(), 0), 0);
    EXPECT_EQ(Seen().growRows.back(), 0);
    EXPECT_EQ(Maze().height, 7);
}

TEST_F(GridFilesTest, CellsOfTheEditedRoom) {
    ASSERT_EQ(t.MakeRoom(mod, 1, 1), 1);
    Select(1, 1);
    EditorRoom* room = Room(1, 1);
    // Taken before any write, to be compared after the cases with negative coordinates have tried
    // to reach in front of the grids.
    const uint32_t tableWord = reinterpret_cast<uintptr_t>(room->table);
    // Columns run 0 to 39 and rows 0 to 28, so 39,28 is the last cell and 40 and 29 are the first
    // values outside. Each coordinate needs its own check: 0,-1 in layer 1 would work out to index
    // -40, which falls back into layer 0 if the layers adjoin.
    const struct {
        int layer, x, y;
        int code;  // 0: written
    } cases[] = {
        {0, 0, 0, 0},
        {1, 39, 28, 0},
        {0, 40, 0, OXEL_ERROR_BAD_ARGUMENT},
        {0, 0, 29, OXEL_ERROR_BAD_ARGUMENT},
        {0, -1, 0, OXEL_ERROR_BAD_ARGUMENT},
        {1, 0, -1, OXEL_ERROR_BAD_ARGUMENT},
        {0, -41, 0, OXEL_ERROR_BAD_ARGUMENT},
        {2, 0, 0, OXEL_ERROR_NOT_AVAILABLE_NOW},
    };
    for (const auto& c : cases) {
        const int answer = t.SetCell(mod, c.layer, c.x, c.y, 'q');
        EXPECT_EQ(answer, c.code == 0 ? 1 : 0) << c.layer << ":" << c.x << "," << c.y;
        // Read before GetCell, which is a further call on the same handle.
        EXPECT_EQ(Code(mod), c.code);
        EXPECT_EQ(t.GetCell(mod, c.layer, c.x, c.y), c.code == 0 ? 'q' : 0);
    }
    t.SetCell(mod, 2, 0, 0, 'q');
    EXPECT_EQ(Text(mod), "no room is being edited");
    // Nothing was written before the grids: the class table word stands.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(room->table), tableWord);
    EXPECT_EQ(room->layers[0][0], 'q');
    // The last cell, 28 * 40 + 39 = 1159, shows that the far corner of the second layer can be
    // written.
    EXPECT_EQ(room->layers[1][28 * 40 + 39], 'q');
    t.SetCell(mod, 0, -1, 0, 'z');
    EXPECT_EQ(Text(mod), "-1,0 is outside the grid");
    int width = 0, height = 0;
    // Either output may be null, so a caller can ask for one dimension alone.
    EXPECT_EQ(t.GridSize(mod, &width, nullptr), 1);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(t.GridSize(mod, nullptr, &height), 1);
    EXPECT_EQ(height, 29);
}

TEST_F(GridFilesTest, SelectingAndDeletingRooms) {
    ASSERT_EQ(t.MakeRoom(mod, 2, 3), 1);
    EXPECT_EQ(t.SelectCell(mod, 2, 3), 1);
    int x = -1, y = -1;
    ASSERT_EQ(t.SelectedCell(mod, &x, &y), 1);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
    // The maze is 4 wide, so column 4 is the first one outside; the row is valid, which leaves the
    // column as the only reason to refuse.
    EXPECT_EQ(t.SelectCell(mod, 4, 0), 0);
    EXPECT_EQ(Text(mod), "4,0 is outside the maze");

    // Kept because the maze no longer leads to the room once it is deleted; afterwards it is only
    // an address for the allocator to look up.
    EditorRoom* made = Room(2, 3);
    const size_t liveBefore = Standin::Allocator::LiveBlocks().size();
    EXPECT_EQ(t.DeleteRoom(mod, 0, 0), 1);  // empty: nothing called
    EXPECT_EQ(Standin::Allocator::LiveBlocks().size(), liveBefore);
    EXPECT_EQ(t.DeleteRoom(mod, 2, 3), 1);
    EXPECT_FALSE(Standin::Allocator::Find(made).has_value());
    EXPECT_EQ(Room(2, 3), nullptr);
    EXPECT_EQ(t.DeleteRoom(mod, 9, 0), 0);
    EXPECT_EQ(Text(mod), "9,0 is outside the maze");

    // Unlike DeleteRoom, which answers 1 for a cell that is already empty, EmptyRoom needs a room
    // to work on.
    EXPECT_EQ(t.EmptyRoom(mod, 2, 3), 0);
    EXPECT_EQ(Text(mod), "there is no room at 2,3");
    ASSERT_EQ(t.MakeRoom(mod, 0, 1), 1);
    // Cell 2,3 is still the selected one, so this also shows EmptyRoom working on the room it is
    // given and not on the edited one. A cleared cell holds a space, not a zero.
    Room(0, 1)->layers[1][7] = '#';
    EXPECT_EQ(t.EmptyRoom(mod, 0, 1), 1);
    EXPECT_EQ(Room(0, 1)->layers[1][7], ' ');
}

TEST_F(GridFilesTest, GrowingByCount) {
    EXPECT_EQ(t.GrowRows(mod, 2), 1);
    EXPECT_EQ(t.GrowColumns(mod, 3), 1);
    EXPECT_EQ(Maze().height, 6);
    EXPECT_EQ(Maze().width, 7);
    // Zero passes the size limit but adds nothing, so it comes back as REFUSED and not as
    // BAD_ARGUMENT.
    EXPECT_EQ(t.GrowRows(mod, 0), 0);
    EXPECT_EQ(Code(mod), OXEL_ERROR_REFUSED);
    EXPECT_EQ(Text(mod), "the maze would not grow");
}

// The maze grows as far as a cell can be reached and no further; the game is not asked.
TEST_F(GridFilesTest, GrowingPastTheLastCellIsRefused) {
    // From 4 rows, 253 more would make 257, one too many. Adding 4 to 0x7FFFFFFF overflows a
    // 32-bit int, so a limit check can't rely on that sum. Negative counts get the same answer.
    const struct {
        const char* what;
        std::function<int()> call;
        const char* text;
    } cases[] = {
        {"rows", [&] { return t.GrowRows(mod, 253); },
         "a maze has at most 256 rows, and 253 more would not fit"},
        {"columns", [&] { return t.GrowColumns(mod, 0x7FFFFFFF); },
         "a maze has at most 256 columns, and 2147483647 more would not fit"},
        {"fewer rows", [&] { return t.GrowRows(mod, -3); },
         "a maze has at most 256 rows, and -3 more would not fit"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(Code(mod), OXEL_ERROR_BAD_ARGUMENT) << c.what;
        EXPECT_EQ(Text(mod), c.text) << c.what;
    }
    // Empty lists show that the refusals came before any growth call, not after a failed one.
    EXPECT_TRUE(Seen().addRows.empty());
    EXPECT_TRUE(Seen().addColumns.empty());
    EXPECT_EQ(Maze().height, 4);
    // Exactly fills the maze, 4 + 252 = 256, after which even one more row is refused.
    EXPECT_EQ(t.GrowRows(mod, 252), 1);
    EXPECT_EQ(t.GrowColumns(mod, 252), 1);
    EXPECT_EQ(Maze().height, 256);
    EXPECT_EQ(Maze().width, 256);
    EXPECT_EQ(t.GrowRows(mod, 1), 0);
    EXPECT_EQ(Code(mod), OXEL_ERROR_BAD_ARGUMENT);
}

TEST_F(GridFilesTest, WithoutAMaze) {
    Standin::Editor::Object(Image())->maze = nullptr;
    int w = 0, h = 0;
    // Without a maze the calls fall into three groups. Those that need one report
    // NOT_AVAILABLE_NOW, SelectCell and DeleteRoom report a bad argument, and the queries HasRoom
    // and GetCell answer 0 with no error.
    const struct {
        const char* what;
        std::function<int()> call;
        int code;
    } cases[] = {
        {"MazeSize", [&] { return t.MazeSize(mod, &w, &h); }, OXEL_ERROR_NOT_AVAILABLE_NOW},
        {"SelectedCell", [&] { return t.SelectedCell(mod, &w, &h); }, OXEL_ERROR_NOT_AVAILABLE_NOW},
        {"MakeRoom", [&] { return t.MakeRoom(mod, 0, 0); }, OXEL_ERROR_NOT_AVAILABLE_NOW},
        {"GrowRows", [&] { return t.GrowRows(mod, 1); }, OXEL_ERROR_NOT_AVAILABLE_NOW},
        {"GrowColumns", [&] { return t.GrowColumns(mod, 1); }, OXEL_ERROR_NOT_AVAILABLE_NOW},
        {"SelectCell", [&] { return t.SelectCell(mod, 0, 0); }, OXEL_ERROR_BAD_ARGUMENT},
        {"DeleteRoom", [&] { return t.DeleteRoom(mod, 0, 0); }, OXEL_ERROR_BAD_ARGUMENT},
        {"HasRoom", [&] { return t.HasRoom(mod, 0, 0); }, OXEL_ERROR_NONE},
        {"GetCell", [&] { return t.GetCell(mod, 0, 0, 0); }, OXEL_ERROR_NONE},
        {"SetCell", [&] { return t.SetCell(mod, 0, 0, 0, 'x'); }, OXEL_ERROR_NOT_AVAILABLE_NOW},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(Code(mod), c.code) << c.what;
    }
    // Called again because the table's last call was SetCell, and the handle's text has to come
    // from MakeRoom.
    t.MakeRoom(mod, 0, 0);
    EXPECT_EQ(Text(mod), "the editor is holding no maze");
}

}  // namespace
