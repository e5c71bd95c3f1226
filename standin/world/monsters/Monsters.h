// The game's monsters as the stand-in offers them: the type table the game reads from its
// monster_res.txt (one type per species), the routines that find a type by name, grow the
// table and free its resources, the nine species' think routines, the movement kind table
// whose spawn routines make a monster's entity, the jump keys' bytes, and monster placements
// and entities in the level. Tests and the session reach the routines at their addresses, so
// the loader's detours run; what the routines did is kept in a ledger.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "standin/world/level/LevelRecords.h"

namespace Standin {

class GameImage;

#pragma pack(push, 1)

// The game's 220-byte monster type.
struct MonsterTypeRecord {
    char name[64];          // +0
    void* texEasy;          // +64: the four resource words the free routine lets go
    void* texHard;          // +68
    void* model;            // +72
    void* animation;        // +76
    float speedUp;          // +80
    float speed;            // +84
    float vertSpeed;        // +88
    float partColor[4];     // +92
    float partColorHard[4]; // +108
    RoomBox boxes[3];       // +124, +152, +180
    float jump;             // +208
    float jumpFactor;       // +212
    float fall;             // +216
};
static_assert(offsetof(MonsterTypeRecord, boxes) == 124);
static_assert(sizeof(MonsterTypeRecord) == 220);

// A monster placement (class 10) with the fields the game's monster code reads.
struct MonsterPlacementRecord {
    uint32_t placementClass;
    char name[64];           // +4
    float position[3];       // +68
    int32_t level;           // +80
    uint8_t live;            // +84
    uint8_t game0[3];
    float spawnSpeed;        // +88
    float extents[2];        // +92
    int32_t dir;             // +100
    float attackDist;        // +104
    float attackTime[2];     // +108
    float bluffTime[2];      // +116
    float radius;            // +124
    float axis[3];           // +128
    float phase;             // +140
    float posLerp;           // +144
    uint8_t madeByLoader;    // +148
    uint8_t game1[7];
    char tag[64];            // +156
    uint8_t decor;           // +220
    uint8_t game2[3];
    int32_t state;           // +224
    int32_t walkState;       // +228
    float timeLeft;          // +232
    float walkLeft;          // +236
    uint8_t game3[16];
    float walkTime[2];       // +256
    float walkWait[2];       // +264
    float sitTime[2];        // +272
    float waitTime[2];       // +280
    MonsterTypeRecord* type; // +288
};
static_assert(offsetof(MonsterPlacementRecord, tag) == 156);
static_assert(offsetof(MonsterPlacementRecord, decor) == 220);
static_assert(offsetof(MonsterPlacementRecord, type) == 288);
static_assert(sizeof(MonsterPlacementRecord) == sizeof(MonsterPlacement));

#pragma pack(pop)

namespace Monsters {

// The species in the game's order; the table holds one type of each name, and the movement kind
// table their nine kinds and "ghost", which has no think of its own.
constexpr int32_t kSpeciesCount = 9;
constexpr const char* kSpecies[kSpeciesCount] = {"skull", "j_skull", "snake", "bat", "snake2",
                                                "mummy", "spider", "mummy2", "scorpion"};
constexpr int32_t kMovementKinds = 10;
constexpr const char* kGhost = "ghost";
// Entity fields a monster has beyond GameEntity's named ones.
constexpr uint32_t kEntitySpeedOffset = 0x224;
constexpr uint32_t kEntityObjectBoxOffset = 0x158;
constexpr uint32_t kEntityFacingOffset = 0x588;

// A freshly mapped image: no table, the jump keys shut, the anim lookup in its word.
void SetUp(const GameImage& image);
// The game reading monster_res.txt (once); false when it had a table already.
bool LoadTable(const GameImage& image);
MonsterTypeRecord* Table(const GameImage& image);
int32_t Count(const GameImage& image);
// Every byte of the table, for comparing before and after.
std::vector<uint8_t> TableBytes(const GameImage& image);
std::array<uint8_t, 2> JumpKeys(const GameImage& image);

// The game's routines at their addresses.
MonsterTypeRecord* FindByName(const GameImage& image, const char* name);
MonsterTypeRecord* Grow(const GameImage& image);
void FreeResources(const GameImage& image);
// The movement kind's spawn routine found in the game's table by name and called; null when
// there is no such kind or it made nothing.
GameEntity* SpawnAs(const GameImage& image, const char* kind, void* placement);
// The species' think routine at its address; 0 for a name that is no species.
uintptr_t ThinkOf(const GameImage& image, const char* species);

// A monster placement as the room reader builds it: a game-owned record of the type of that
// name (the table's lookup), at the cell's centre, live, added to the room body.
MonsterPlacementRecord* Place(const GameImage& image, RoomBody& body, const char* type,
                              int32_t cx, int32_t cy);
// Place in the current room, then its entity through the type's movement kind.
GameEntity* PlaceLiving(const GameImage& image, const char* type, int32_t cx, int32_t cy);

// What the routines did.
struct Ledger {
    std::array<uint32_t, kSpeciesCount> thinks{};  // calls of each species' think
    std::vector<const void*> freed;                // each resource word the free let go
    uint32_t spawned = 0;                          // entities the kind routines made
    uint32_t found = 0;                            // calls of the name lookup
};
const Ledger& Seen();
void ResetLedger();

}  // namespace Monsters

}  // namespace Standin
