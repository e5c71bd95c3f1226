// The game's level editor in the stand-in: the editor object at its address, a maze with one
// room, the brush palette with the game's two groups (layer 0 "Floor", layer 1 "Walls") and
// their brushes, the ed_enable variable, the status texts and the key routine in its slot.
// The game's editor frame calls its routines at their addresses (so the loader's detours run)
// and records what they did for the tests and the session.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/editor/EditorObjects.h"
#include "standin/image/Routine.h"

namespace Standin {

class GameImage;

std::vector<Routine> EditorRoutines();
// The game's fopen, fprintf and fclose.
std::vector<Routine> GameRuntimeRoutines();

namespace Editor {

// The game's brushes of each group, in palette order.
struct GameBrushSpec {
    char paint;
    char palette;
    const char* name;
};
const std::vector<GameBrushSpec>& GameBrushes(int32_t layer);

// At the image's mapping, before its read-only page is protected: the key routine in its
// slot, the status templates and the palette's format in the data section.
void Prepare(const GameImage& image);
// The game's editor made (the objects above, arrays from the tracked allocator); a second
// call makes it afresh. TearDown frees what the game made, through the tracked allocator,
// as the game does when it leaves the editor for good.
void SetUp(const GameImage& image);
void TearDown(const GameImage& image);

EditorObject* Object(const GameImage& image);
BrushPalette* Palette(const GameImage& image);
// A room as the game's constructor makes it: its class table, both grids blank (' ').
EditorRoom* NewRoom();
// The room the editor edits (the maze's selected cell).
EditorRoom* EditedRoom(const GameImage& image);

// One frame of the editor as the game runs it: Entities_Update, Scene_RenderWorld,
// Scene_DrawObjects, LevelEditor_Draw, each at its address.
void Frame(const GameImage& image);
// A key through the editor's key slot, as the game's window procedure hands it on: the
// routine's answer.
uint32_t Key(const GameImage& image, uint32_t key, uint32_t down);
// The editor's keys.
constexpr uint32_t kKeyNextGroup = 'G';
constexpr uint32_t kKeyPaint = 'P';  // paints the selected brush at the selected cell
constexpr uint32_t kKeyNextBrush = 'B';
// Where the paint key paints.
void SetCursor(int32_t x, int32_t y);

// What the editor's routines did since SetUp.
struct Counts {
    uint32_t entityUpdates = 0;   // Entities_Update ran in the game
    uint32_t worldDraws = 0;      // Scene_RenderWorld drew the world (its flag was set)
    uint32_t worldSkipped = 0;    // Scene_RenderWorld ran with the world's flag clear
    uint32_t objectDraws = 0;     // Scene_DrawObjects ran in the game
    uint32_t editorDraws = 0;     // LevelEditor_Draw ran in the game
    uint32_t partDraws = 0;       // the screen-1 drawing ran
    uint32_t roomDraws = 0;       // RoomEdit_Draw ran in the game
    uint32_t gridDraws = 0;       // the room grid draw ran
    uint32_t gameKeys = 0;        // the game's key routine ran
    uint32_t groupNexts = 0;      // BrushGroup_Next ran in the game
    uint32_t brushDraws = 0;      // cells drawn through a brush's draw slot
    uint32_t paints = 0;          // the paint key painted through a brush's paint slot
};
const Counts& Seen();

// The grid draw's last arguments.
struct GridCall {
    float x = 0, y = 0, size = 0;
    uint32_t flag = 0;
};
GridCall LastGridCall();

}  // namespace Editor

}  // namespace Standin
