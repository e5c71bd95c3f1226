// The player's routines as the game runs them: his think (which runs the state routine of his
// move state), the four state routines, Player_AdjustMove, the step, the place and its five
// questions, his kill, and the level's monsters' touch, which kills him. The game's frame
// reaches the think and the kill only through his entity's routine pointers, and the think
// reaches the state routines, Player_AdjustMove and the step at their addresses, so a detour or
// a swapped pointer is what the game then runs. Each reads every argument the game's would.
#pragma once

#include <cstdint>

namespace Standin {

class GameImage;
struct GameEntity;

// The think, (entity) -> int; the kill, (entity, word) -> int; a touch, (entity, toucher,
// word) -> int: C calling convention, as the entity's routine pointers are called.
using EntityThink = int32_t(__attribute__((cdecl))*)(GameEntity* entity);
using EntityKill = int32_t(__attribute__((cdecl))*)(GameEntity* entity, int32_t word);
using EntityTouch = int32_t(__attribute__((cdecl))*)(GameEntity* entity, GameEntity* toucher,
                                                     int32_t word);
using PlayerStep = int32_t(__attribute__((cdecl))*)(uint32_t* block, int32_t dx, int32_t dy,
                                                    int32_t flag, float amount, int32_t zero);
using PlayerPlace = void(__attribute__((cdecl))*)(const float* position, const void* box,
                                                  int32_t* place);
using PlayerQuestion = int32_t(__attribute__((cdecl))*)(const int32_t* place);
using PlayerAdjustMove = int32_t(__attribute__((cdecl))*)(GameEntity* entity, int32_t* a,
                                                          int32_t* b);

// The first bytes of the state routines and of Player_AdjustMove at the preferred base.
constexpr uint8_t kOnFootPrologue[] = {0x53, 0x56, 0x8B, 0x74, 0x24, 0x0C};
constexpr uint8_t kLadderPrologue[] = {0xD9, 0xEE, 0x53, 0x56, 0xD9, 0x15, 0xE4, 0x34, 0x69, 0x00};
constexpr uint8_t kChainPrologue[] = {0xD9, 0xEE, 0x53, 0x55, 0xD9, 0x15, 0xE4, 0x34, 0x69, 0x00};
constexpr uint8_t kPipePrologue[] = {0x8B, 0x44, 0x24, 0x08, 0x53};
constexpr uint8_t kAdjustMovePrologue[] = {0x8B, 0x4C, 0x24, 0x04, 0x8B,
                                           0x81, 0x78, 0x01, 0x00, 0x00};

namespace PlayerGame {

// The lives a level starts the player with.
constexpr int32_t kStartLives = 3;
// Within this distance on both axes the player touches an entity.
constexpr float kTouchReach = 0.15f;
// A dead player comes back after this many frames while he has lives left.
constexpr uint32_t kReviveFrames = 20;

// The 56-byte place the place routine fills: words 0 and 1 the cell of his box's top-left
// corner, then the characters of the cells below, left of, right of, above and under him.
constexpr int32_t kPlaceWords = 14;

struct Ledger {
    uint32_t thinks = 0;
    uint32_t states[4] = {};     // on foot, ladder, chain, pipe
    uint32_t adjusts = 0;
    int32_t adjusted[2] = {};    // the move Player_AdjustMove was last handed
    uint32_t steps = 0;          // calls of the step routine
    int32_t lastStep[3] = {};    // its dx, dy and flag
    float lastAmount = 0.0f;
    uint32_t stoppedByCell = 0;  // steps a cell stood in the way of
    uint32_t stoppedByBox = 0;   // steps a box stood in the way of
    uint32_t places = 0;
    uint32_t questions[5] = {};
    uint32_t kills = 0;
    int32_t lastKill = 0;        // the kill's word
    uint32_t monsterTouches = 0;
};
const Ledger& Seen();

// A freshly mapped image: the routines bound to it, the ledger emptied.
void SetUp(const GameImage& image);
// The game gives a new player his routines and his box.
void Dress(const GameImage& image, GameEntity& player);
// A monster's touch routine, as the level gives its monsters.
uintptr_t MonsterTouch(const GameImage& image);

}  // namespace PlayerGame

}  // namespace Standin
