// The game state: the object the getter at 0x41D7B0 answers, its function table on the game's
// read-only tables page, and the four routines the game reaches through that table. The game
// reads its data once before its first frame, updates the state in each tick, and draws it
// and runs the third routine in each rendered frame, always through the table as it stands,
// so whatever sits in a slot is what runs.
#pragma once

#include <cstdint>
#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

class GameImage;

// The game state object as far as anyone reads it: its function table first.
struct GameStateObject {
    uint32_t vtable;  // +0
    uint32_t reserved[7];
};

// The slots of its function table, by byte offset.
constexpr uint32_t kGameStateDataReadSlot = 4;
constexpr uint32_t kGameStateDrawSlot = 12;
constexpr uint32_t kGameStateUpdateSlot = 16;
constexpr uint32_t kGameStateThirdSlot = 32;
constexpr uint32_t kGameStateSlotCount = 10;

// The getter, the data read, the draw, the update and the third routine.
std::vector<Routine> GameStateRoutines();

namespace GameState {

// What the game's own routines did since the image was mapped.
struct Ledger {
    uint32_t dataReads = 0;
    uint32_t updates = 0;
    float lastUpdateTime = 0.0f;
    uint32_t draws = 0;
    uint32_t thirds = 0;
    // What the game got back from the last call of each slot, whoever answered it.
    int32_t lastUpdateResult = 0;
    int32_t lastThirdResult = 0;
    int32_t lastDataReadResult = 0;
};
const Ledger& Seen();

// What the game's own routines answer.
constexpr int32_t kUpdateResult = 1;
constexpr int32_t kDataReadResult = 1;

// Lays the object and its table into a freshly mapped image (before it is protected).
void SetUp(const GameImage& image);
// The image is going: the game state with it.
void TearDown();

// The object the game's getter answers, and its table's address.
GameStateObject* Object(const GameImage& image);
void** Table(const GameImage& image);

// The game's calls, each through the getter's object and its table as they are now.
int32_t ReadData();
int32_t Update(float seconds);
// The game's tick: the update with the frame's time the main loop set last (SetFrameTime).
int32_t Tick();
void SetFrameTime(float seconds);
void Draw();
int32_t Third();

}  // namespace GameState

}  // namespace Standin
