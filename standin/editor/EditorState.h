// The editor's state shared by its objects and its routines (not for tests).
#pragma once

#include <cstdint>
#include <vector>

#include "standin/editor/Editor.h"

namespace Standin::Editor {

// The record at the world-draw pointer: the scene draws the world while +12 is set.
struct WorldDrawRecord {
    uint32_t words[3];
    uint32_t drawWorld;  // +12
};

struct State {
    const GameImage* image = nullptr;
    Counts seen;
    GridCall gridCall;
    EditorMaze maze{};
    std::vector<EditorRoom*> row;     // the maze's one row at start
    std::vector<EditorRoom**> rows;
    WorldDrawRecord worldDraw{};
    int32_t cursorX = 0;
    int32_t cursorY = 0;
};
State& TheState();

// The class tables of the game's brushes and rooms.
void* const* GameBrushTable();
void* const* RoomTable();

}  // namespace Standin::Editor
