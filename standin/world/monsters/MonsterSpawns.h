// The game's monster spawning as the stand-in plays it: the room reader handing a room file's
// monster blocks to Monster_ParseSpawn, Monster_SpawnPlacement making a living monster through
// the movement kind table, Monster_Kill, and the six species' touches, which kill the player.
// Every routine is reached at its address, so a detour placed on it is what the game runs.
#pragma once

#include <cstdint>

#include "standin/world/level/LevelRecords.h"

namespace Standin {

class GameImage;

namespace MonsterSpawns {

// The species of the six touch routines, in the order of kMonsterTouchAddresses.
constexpr int32_t kTouchSpecies = 6;
constexpr const char* kTouchSpeciesNames[kTouchSpecies] = {"mummy",  "bat",   "j_skull",
                                                           "spider", "snake", "skull"};

// A monster block of a room file as the game's script reader hands it over: the monster's
// name and its keys, each with up to four numbers; the key finder makes a key current.
struct SpawnBlock {
    struct Key {
        char name[16];
        float values[4];
    };
    char name[64];
    Key keys[4];
    int32_t keyCount;
    int32_t current;
};

struct Ledger {
    uint32_t parsed = 0;   // blocks that became placements
    uint32_t refused = 0;  // blocks whose name the game's type lookup did not know
    uint32_t spawned = 0;  // living monsters made
    uint32_t kills = 0;
    uint32_t touches[kTouchSpecies] = {};
};
const Ledger& Seen();

// A freshly mapped image: the routines bound to it, the ledger emptied.
void SetUp(const GameImage& image);

// A room file's text: each "monster <name>" line, its key lines ("pos cx cy a b", "dir d")
// and "end" make one block, handed to Monster_ParseSpawn at its address. Answers the blocks.
int32_t ReadRoomFile(const GameImage& image, RoomBody* body, const char* text);
// The level whose room files hold monster blocks, and each of its rooms' file text ("" when
// the room has none).
constexpr char kMonsterLevelPath[] = "levels/monsters.lvl";
const char* RoomFileOf(int32_t roomNumber);

// The game's routines at their addresses.
void SpawnPlacement(const GameImage& image, void* placement);
int32_t Kill(const GameImage& image, GameEntity* entity);
int32_t Touch(const GameImage& image, int32_t species, GameEntity* monster, GameEntity* toucher,
              int32_t word);

// Whether the level builder hands this placement to Monster_SpawnPlacement: the placements a
// room file or a mod made (byte +148 set) do; the stand-in's plain ones stand as they are.
bool SpawnsThroughGame(const void* placement);

}  // namespace MonsterSpawns

}  // namespace Standin
