// The maze is read afresh for every call: the game reallocates its row array whenever it grows.
#include "progress/level_editor/MazeCells.h"

#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"
#include "progress/level_editor/GameCalls.h"

namespace MazeCells {

namespace {

using EditorGame::CRoomEdit;
using EditorGame::Maze;

}  // namespace

Maze* Held() {
    auto* editor = reinterpret_cast<EditorGame::EditorObject*>(
        HostModule::GameAddress(EditorGame::kEditor));
    if (!Memory::IsCommitted(editor, sizeof(EditorGame::EditorObject))) return nullptr;
    Maze* maze = editor->maze;
    return Memory::IsCommitted(maze, sizeof(Maze)) ? maze : nullptr;
}

CRoomEdit** Cell(Maze* maze, int32_t x, int32_t y) {
    if (maze == nullptr || x < 0 || y < 0 || x >= maze->width || y >= maze->height) {
        return nullptr;
    }
    CRoomEdit*** rows = maze->rows;
    if (!Memory::IsCommittedArray(rows, int64_t{y} + 1, sizeof(CRoomEdit**))) return nullptr;
    CRoomEdit** row = rows[y];
    if (!Memory::IsCommittedArray(row, int64_t{x} + 1, sizeof(CRoomEdit*))) return nullptr;
    return &row[x];
}

CRoomEdit* RoomAt(Maze* maze, int32_t x, int32_t y) {
    CRoomEdit** cell = Cell(maze, x, y);
    return cell != nullptr ? *cell : nullptr;
}

Grown Reach(int32_t x, int32_t y, Maze*& maze) {
    maze = Held();
    if (maze == nullptr) return Grown::NoMaze;
    const auto addRows = EditorCalls::MemberAt<uint8_t, int32_t>(EditorGame::kAddRows);
    const auto addColumns = EditorCalls::MemberAt<uint8_t, int32_t>(EditorGame::kAddColumns);
    // Doubling nothing grows nothing, and a cell past the bound would ask for memory no game
    // has: either would loop until the game's memory ran out.
    if (x >= kMaxSide || y >= kMaxSide || maze->height < 1 || maze->width < 1) {
        return Grown::NotACell;
    }
    while (y >= maze->height) {
        const int32_t height = maze->height;
        if (addRows == nullptr || addRows(maze, 0, height) == 0 || maze->height <= height) {
            return Grown::NotACell;
        }
    }
    while (x >= maze->width) {
        const int32_t width = maze->width;
        if (addColumns == nullptr || addColumns(maze, 0, width) == 0 || maze->width <= width) {
            return Grown::NotACell;
        }
    }
    return Grown::Done;
}

}  // namespace MazeCells
