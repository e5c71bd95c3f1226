// The game's frame over its level, run from Game_FrameTick while a level is up: every entity
// of the current room thinks through its think pointer (the player's think walks him,
// PlayerWalk.h, and may take him into another room), the player touches the entities near
// him through their touch pointers, a dead player comes back after a while, the scene sorts
// its objects (Scene_SortObjects at its address, so the loader's detour runs), the player's
// own light is added when it is on (Scene_AddLight), and the entities that are not hidden are
// drawn. What the frames came to is kept for the session's
// report and the tests.
#pragma once

#include <cstdint>

namespace Standin {

class GameImage;

namespace LevelFrame {

// How far the player walks in one frame.
constexpr float kStep = 0.05f;

struct Ledger {
    uint32_t frames = 0;          // frames played with a level up
    uint32_t steps = 0;           // frames the player moved
    uint32_t thinks = 0;          // think routines called
    uint32_t roomChanges = 0;     // rooms the walk took him into
    uint32_t touches = 0;         // touch routines called for the player
    uint32_t revives = 0;         // times a dead player came back
    int32_t room = -1;            // the current room's number in the last frame
    float playerX = 0.0f;         // the player's position after the last frame
    float playerY = 0.0f;
    int32_t sceneLights = 0;      // lights in the scene in the last frame: the room's ...
    int32_t addedLights = 0;      // ... and those added after the sort
    int32_t drawn = 0;            // entities drawn in the last frame
    int32_t hidden = 0;           // entities left out as hidden
};
const Ledger& Seen();

// A freshly mapped image: the frames bound to it, the ledger emptied.
void SetUp(const GameImage& image);
// One frame of the level (nothing without a level).
void Play(const GameImage& image);
// Game_FrameTick's part: one frame of the bound image's level.
void Tick();

// The cell the game finds at a point of the room plane: floor((x + 2) / 0.1) and
// floor((1.45 - y) / 0.1).
int32_t CellColumn(float x);
int32_t CellRow(float y);

}  // namespace LevelFrame

}  // namespace Standin
