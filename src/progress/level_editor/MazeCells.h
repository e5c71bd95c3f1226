// The maze the editor holds and its cells: a cell exists while it lies inside the maze and
// the row array and its row are readable that far; it holds a room when its pointer is set.
#pragma once

#include <cstdint>

#include "progress/level_editor/EditorGame.h"

namespace MazeCells {

// The maze, when the editor object and the maze are readable; else null.
EditorGame::Maze* Held();

// The cell's room pointer in the maze, or null when the cell does not exist.
EditorGame::CRoomEdit** Cell(EditorGame::Maze* maze, int32_t x, int32_t y);
// The cell's room, or null when it does not exist or holds none.
EditorGame::CRoomEdit* RoomAt(EditorGame::Maze* maze, int32_t x, int32_t y);

// No maze is grown to reach a cell at or past this column or row.
constexpr int32_t kMaxSide = 256;

enum class Grown {
    Done,
    NoMaze,     // the editor holds no maze
    NotACell,   // the maze will not grow that far
};
// Grows the maze by doubling its rows, then its columns, through the game's own routines
// until (x, y) lies inside it; maze is the held one on return. NotACell, the maze as far as
// it grew, for a cell past kMaxSide, a maze without rows or columns, or a growth the game
// refuses or that adds nothing.
Grown Reach(int32_t x, int32_t y, EditorGame::Maze*& maze);

}  // namespace MazeCells
