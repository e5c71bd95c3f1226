// The edited room's cells and the maze: the operations a mod calls. Every game object is read
// only after it was found readable, and each call asks the game afresh which room is edited.
#include "progress/level_editor/EditorGrid.h"

#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "progress/level_editor/EditedRoom.h"
#include "progress/level_editor/EditorGame.h"
#include "progress/level_editor/EditorHandlers.h"
#include "progress/level_editor/GameCalls.h"
#include "progress/level_editor/MazeCells.h"
#include "progress/level_editor/RoomFiles.h"

namespace EditorGrid {

namespace {

using EditorGame::CRoomEdit;
using EditorGame::Maze;

// Passed as an argument to "%s" rather than as the format itself, and shared by the calls that
// need a maze.
constexpr const char* kNoMaze = "the editor is holding no maze";

// An answer into a mod's word, when it gave one it can be written.
void Put(int* out, int value) {
    // A null or unwritable pointer is skipped without an error, so a mod may ask for one of two
    // values and pass null for the other.
    if (out != nullptr && RangeCommitted(out, sizeof *out, Access::kWritableMask)) *out = value;
}

// Answers the cell's character as 0 to 255. 0 also stands for no grid or a place outside it, and
// no error is set for these here, so a mod cannot tell them from a cell holding 0.
int OXEL_CALL GetCell(ModHandle* handle, int layer, int x, int y) {
    return Operation::Run("a mod's call of GetCell", handle, 0, LastError::Clear, [&]() -> int {
        const char* grid = EditedRoom::Grid(layer);
        // The unsigned cast folds two tests into one: -1 becomes 4294967295, which is past any
        // column or row count, so negatives fail along with values that are too large.
        if (grid == nullptr || static_cast<uint32_t>(x) >= EditorGame::kGridColumns ||
            static_cast<uint32_t>(y) >= EditorGame::kGridRows) {
            return 0;
        }
        // Cells lie row after row, so x 3, y 2 is at 2 * kGridColumns + 3. The cast to uint8_t
        // keeps bytes above 127 positive: 0xE9 comes back as 233, not -23.
        return static_cast<uint8_t>(grid[y * EditorGame::kGridColumns + x]);
    });
}

// Unlike GetCell, this reports why it failed: no grid to write to, or a place outside it. The grid
// is checked first, so with no room edited the coordinates are not judged.
int OXEL_CALL SetCell(ModHandle* handle, int layer, int x, int y, int character) {
    return Operation::Run("a mod's call of SetCell", handle, 0, LastError::Clear, [&]() -> int {
        char* grid = EditedRoom::Grid(layer);
        if (grid == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW, "no room is being edited");
        }
        if (static_cast<uint32_t>(x) >= EditorGame::kGridColumns ||
            static_cast<uint32_t>(y) >= EditorGame::kGridRows) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%d,%d is outside the grid", x,
                                 y);
        }
        // Only the low byte is kept: 321 is stored as 65. The write goes straight into the game's
        // grid, with no undo kept here.
        grid[y * EditorGame::kGridColumns + x] = static_cast<char>(character);
        return 1;
    });
}

// The size is a constant of the game, so this succeeds even when no room is being edited.
int OXEL_CALL GridSize(ModHandle* handle, int* width, int* height) {
    return Operation::Run("a mod's call of GridSize", handle, 0, LastError::Clear, [&]() -> int {
        Put(width, EditorGame::kGridColumns);
        Put(height, EditorGame::kGridRows);
        return 1;
    });
}

int32_t OXEL_CALL OnRoomCreated(ModHandle* handle, RoomCreatedFunction fn, void* user) {
    return EditorHandlers::Register("a mod's call of OnRoomCreated", handle,
                                    EditorHandlers::Kind::RoomCreated,
                                    reinterpret_cast<const void*>(fn), user,
                                    "OnRoomCreated wants a handler");
}

// The maze's size in rooms, read from the game's object at each call because growing changes it.
// With no maze held, neither output is touched.
int OXEL_CALL MazeSize(ModHandle* handle, int* width, int* height) {
    return Operation::Run("a mod's call of MazeSize", handle, 0, LastError::Clear, [&]() -> int {
        const Maze* maze = MazeCells::Held();
        if (maze == nullptr) return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW, "%s", kNoMaze);
        Put(width, maze->width);
        Put(height, maze->height);
        return 1;
    });
}

int OXEL_CALL SelectedCell(ModHandle* handle, int* x, int* y) {
    return Operation::Run("a mod's call of SelectedCell", handle, 0, LastError::Clear,
                          [&]() -> int {
        const Maze* maze = MazeCells::Held();
        if (maze == nullptr) return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW, "%s", kNoMaze);
        // Column goes to x and row to y, the same order SelectCell takes.
        Put(x, maze->selectedColumn);
        Put(y, maze->selectedRow);
        return 1;
    });
}

// Moves the selection by writing the maze's two fields; no game routine is called, and the cell
// need not hold a room.
int OXEL_CALL SelectCell(ModHandle* handle, int x, int y) {
    return Operation::Run("a mod's call of SelectCell", handle, 0, LastError::Clear,
                          [&]() -> int {
        Maze* maze = MazeCells::Held();
        // The null test must come first, since the later ones read the maze. In a maze 4 wide, x
        // may be 0 to 3. A missing maze gives the same error as a place outside it.
        if (maze == nullptr || x < 0 || y < 0 || x >= maze->width || y >= maze->height) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%d,%d is outside the maze", x,
                                 y);
        }
        maze->selectedColumn = x;
        maze->selectedRow = y;
        return 1;
    });
}

int OXEL_CALL HasRoom(ModHandle* handle, int x, int y) {
    return Operation::Run("a mod's call of HasRoom", handle, 0, LastError::Clear, [&]() -> int {
        return MazeCells::RoomAt(MazeCells::Held(), x, y) != nullptr ? 1 : 0;
    });
}

}  // namespace

// Shared refusal for calls that would free a room the game is still using: while handlers run for
// it, the game holds its pointer and goes on with it afterwards. It stands outside the unnamed
// namespace, so other files can link to it.
int RefuseHanded(ModHandle* handle, int x, int y) {
    return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                         "the room at %d,%d is being made or read, and the game goes on with it "
                         "once its handlers return",
                         x, y);
}

namespace {

// The cell made to exist, or the error set.
Maze* ReachCell(ModHandle* handle, int x, int y) {
    // Reach fills this in; it is returned only for Done. In the other cases the error is already
    // set when null goes back, so the caller just returns 0.
    Maze* maze = nullptr;
    switch (MazeCells::Reach(x, y, maze)) {
    case MazeCells::Grown::Done:
        return maze;
    case MazeCells::Grown::NoMaze:
        ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW, "%s", kNoMaze);
        return nullptr;
    case MazeCells::Grown::NotACell:
        ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%d,%d is not a maze cell", x, y);
        return nullptr;
    }
    // Reached only if Reach answers something other than the three named results; no error is set
    // then.
    return nullptr;
}

// Brings the cell into being, refuses if its present room is in use, then has the game make the
// new room. The maze may already have grown when a later step refuses; that growth is not undone.
int OXEL_CALL MakeRoom(ModHandle* handle, int x, int y) {
    return Operation::Run("a mod's call of MakeRoom", handle, 0, LastError::Clear, [&]() -> int {
        // Refused before ReachCell, so a negative place never gets as far as growing the maze.
        if (x < 0 || y < 0) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%d,%d is not a maze cell", x,
                                 y);
        }
        Maze* maze = ReachCell(handle, x, y);
        if (maze == nullptr) return 0;
        // The game's placing frees the room the cell held.
        if (EditedRoom::Handed(MazeCells::RoomAt(maze, x, y))) return RefuseHanded(handle, x, y);
        const auto make = EditorCalls::MemberAt<uint32_t, int32_t, int32_t>(EditorGame::kMakeRoom);
        // The 0 after the maze fills EDX, which a member routine does not use; x and y follow on
        // the stack. A routine that is not mapped is reported like one that answered 0.
        if (make == nullptr || make(maze, 0, x, y) == 0) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED,
                                 "the maze would not make a room at %d,%d", x, y);
        }
        return 1;
    });
}

// Destroys the cell's room through the room's own virtual table and leaves the cell empty. The
// maze keeps its size.
int OXEL_CALL DeleteRoom(ModHandle* handle, int x, int y) {
    return Operation::Run("a mod's call of DeleteRoom", handle, 0, LastError::Clear,
                          [&]() -> int {
        CRoomEdit** cell = MazeCells::Cell(MazeCells::Held(), x, y);
        if (cell == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%d,%d is outside the maze", x,
                                 y);
        }
        CRoomEdit* room = *cell;
        // An empty cell is already what was asked for, so deleting twice succeeds both times.
        if (room == nullptr) return 1;
        if (EditedRoom::Handed(room)) return RefuseHanded(handle, x, y);
        constexpr uint32_t kDestructorSlot = 6;
        // Checks the pointer to the table, then the table up to and including slot 6: seven
        // entries, 28 bytes with 4-byte pointers. The order matters, as the second test reads
        // room->table.
        if (!Memory::IsCommitted(room, sizeof room->table) ||
            !Memory::IsCommitted(room->table, (kDestructorSlot + 1) * sizeof(void*))) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "the room at %d,%d has no destructor",
                                 x, y);
        }
        using Destructor = void*(__attribute__((fastcall))*)(CRoomEdit*, uint32_t, uint32_t);
        const auto destroy = reinterpret_cast<Destructor>(room->table[kDestructorSlot]);
        *cell = nullptr;
        // The cell was cleared first, so nothing the destructor runs can reach the dying room
        // through the maze.
        destroy(room, 0, 1);
        return 1;
    });
}

// The maze grows no further than a cell can be reached: the game's rows and columns stop at
// MazeCells::kMaxSide.
int Grow(ModHandle* handle, const char* what, uint32_t routine, const char* side, int count) {
    // Both growing calls end here; routine picks the game's member routine and also which side is
    // measured, while side only words the error.
    return Operation::Run(what, handle, 0, LastError::Clear, [&]() -> int {
        Maze* maze = MazeCells::Held();
        if (maze == nullptr) return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW, "%s", kNoMaze);
        const int32_t now = routine == EditorGame::kAddRows ? maze->height : maze->width;
        // The sum is taken in 64 bits because a count near 2147483647 would overflow an int and
        // could slip under the limit. A count of 0 passes and is left to the game.
        if (count < 0 || static_cast<int64_t>(now) + count > MazeCells::kMaxSide) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "a maze has at most %d %s, and %d more would not fit",
                                 MazeCells::kMaxSide, side, count);
        }
        const auto grow = EditorCalls::MemberAt<uint8_t, int32_t>(routine);
        // The answer is typed uint8_t, so only the low byte of the game's return register is
        // tested.
        if (grow == nullptr || grow(maze, 0, count) == 0) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "the maze would not grow");
        }
        return 1;
    });
}

int OXEL_CALL GrowRows(ModHandle* handle, int count) {
    return Grow(handle, "a mod's call of GrowRows", EditorGame::kAddRows, "rows", count);
}

int OXEL_CALL GrowColumns(ModHandle* handle, int count) {
    return Grow(handle, "a mod's call of GrowColumns", EditorGame::kAddColumns, "columns",
                count);
}

// Clears the room through the game's own routine and keeps the object in its cell, where
// DeleteRoom destroys it. That is why there is no Handed test here: the room's pointer stays
// valid.
int OXEL_CALL EmptyRoom(ModHandle* handle, int x, int y) {
    return Operation::Run("a mod's call of EmptyRoom", handle, 0, LastError::Clear,
                          [&]() -> int {
        CRoomEdit* room = MazeCells::RoomAt(MazeCells::Held(), x, y);
        if (room == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no room at %d,%d", x, y);
        }
        const auto empty = EditorCalls::MemberAt<void>(EditorGame::kEmptyRoom);
        // A missing routine gets its own error, so a mod can tell a build without this feature
        // from a place without a room.
        if (empty == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD,
                                 "this build cannot empty a room");
        }
        empty(room, 0);
        return 1;
    });
}

}  // namespace

// LoadRoom and WriteRoom come from RoomFiles, yet their slots are filled here with the rest of the
// grid's.
void FillSlots(LevelEditorInterface& table) {
    table.GetCell = &GetCell;
    table.SetCell = &SetCell;
    table.GridSize = &GridSize;
    table.OnRoomCreated = &OnRoomCreated;
    table.MazeSize = &MazeSize;
    table.SelectedCell = &SelectedCell;
    table.SelectCell = &SelectCell;
    table.HasRoom = &HasRoom;
    table.MakeRoom = &MakeRoom;
    table.DeleteRoom = &DeleteRoom;
    table.GrowRows = &GrowRows;
    table.GrowColumns = &GrowColumns;
    table.LoadRoom = &RoomFiles::LoadRoom;
    table.WriteRoom = &RoomFiles::WriteRoom;
    table.EmptyRoom = &EmptyRoom;
}

}  // namespace EditorGrid
