// The game's maze editor in the stand-in: the maze's rows and columns grown through the
// tracked allocator, rooms constructed, placed, emptied and deleted through their routines at
// their addresses (so the loader's detours run), and MazeEdit_GrowRows, which the game calls
// with a whole taller level's rows at once.
#pragma once

#include <cstdint>
#include <vector>

#include "standin/editor/EditorObjects.h"
#include "standin/image/Routine.h"

namespace Standin {

class GameImage;

// MazeEdit_GrowRows, add rows, add columns, make room, MazeEdit_LoadRoom, the room's empty,
// placing and constructor.
std::vector<Routine> MazeRoutines();

namespace MazeEditor {

// A maze of width x height empty cells for the editor object, from the tracked allocator;
// any maze it held before is freed with its rooms.
EditorMaze* Make(const GameImage& image, int32_t width, int32_t height);
// What the maze grew the game's editor keeps is freed, as the game frees it on leaving the
// editor: rooms made since it opened and the rows added; the editor's first maze stays.
void FreeGrown(const GameImage& image);
// The maze's cell, or null outside it.
EditorRoom* At(const GameImage& image, int32_t x, int32_t y);
// A room as the game makes one: allocated, constructed at the constructor's address, not
// placed.
EditorRoom* Construct(const GameImage& image);
// The game's own calls at their addresses.
uint8_t GrowRows(const GameImage& image, int32_t count);
uint32_t MakeRoom(const GameImage& image, int32_t x, int32_t y);
uint32_t Place(const GameImage& image, EditorRoom* room, int32_t x, int32_t y);
// The room's deleting destructor through its class table, as the game deletes a room.
void Delete(EditorRoom* room);

// What the routines did since the last Make.
struct Calls {
    std::vector<int32_t> growRows;  // MazeEdit_GrowRows's count, a call each
    std::vector<int32_t> addRows;   // add rows' count, a call each
    std::vector<int32_t> addColumns;
    uint32_t constructed = 0;
    uint32_t placed = 0;
    uint32_t emptied = 0;
};
const Calls& Seen();

}  // namespace MazeEditor

}  // namespace Standin
