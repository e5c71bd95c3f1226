// The game's monster records as the monsters capability reads and writes them in place: the
// 220-byte monster type, the 292-byte monster placement and the entity fields only a monster
// uses, with the game addresses of the type table and the routines around monsters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/access/WorldRecords.h"

// Addresses at the preferred base; shifted by the host's load delta before use.
namespace MonsterAddresses {
constexpr uint32_t kTypeTable = 0x691458;       // GameMonsterType*
constexpr uint32_t kTypeCount = 0x69145C;       // int32
constexpr uint32_t kAnimByName = 0x69136C;
constexpr uint32_t kFindByName = 0x42F5F0;      // MonsterRes_FindByName (name) -> type
constexpr uint32_t kTableGrow = 0x42FF60;       // (&table, &count) -> the new last record
constexpr uint32_t kJumpKeys = 0x4302B9;        // the two bytes 75 4F
constexpr uint32_t kKillCount = 0x694694;       // int32
constexpr uint32_t kMovementKinds = 0x4CE4F8;   // ten {name, spawn routine}
constexpr uint32_t kFirstEntity = 0x517760;     // the level's entity list, from its first node
}  // namespace MonsterAddresses

constexpr uint32_t kMonsterClass = 10;
// The type table counts as loaded with 1..4095 types.
constexpr int32_t kMaxMonsterTypes = 4095;
constexpr size_t kMonsterTypeSize = 220;
constexpr size_t kMonsterPlacementSize = 292;
constexpr size_t kMonsterNameSpan = 64;

#pragma pack(push, 1)

struct MonsterBoxWords {
    int32_t word0;
    float values[6];
};

struct GameMonsterType {
    char name[64];              // +0
    GameTexture* texEasy;       // +64: the four resource words the game frees
    GameTexture* texHard;       // +68
    GameModel* model;           // +72
    void* animation;            // +76
    float speedUp;              // +80
    float speed;                // +84
    float vertSpeed;            // +88
    float partColor[4];         // +92
    float partColorHard[4];     // +108
    MonsterBoxWords boxes[3];   // +124, +152, +180
    float jump;                 // +208
    float jumpFactor;           // +212
    float fall;                 // +216
};

struct MonsterPlacement {
    uint32_t placementClass;    // +0: 10
    char name[64];              // +4: the type's name
    float position[3];          // +68: where it spawns
    int32_t level;              // +80
    uint8_t live;               // +84
    uint8_t game0[3];
    float spawnSpeed;           // +88
    float extents[2];           // +92: the skull-like movements' two extents
    int32_t dir;                // +100
    float attackDist;           // +104
    float attackTime[2];        // +108
    float bluffTime[2];         // +116
    float radius;               // +124
    float axis[3];              // +128
    float phase;                // +140
    float posLerp;              // +144
    uint8_t madeByLoader;       // +148
    uint8_t game1[7];
    char tag[64];               // +156
    uint8_t decor;              // +220
    uint8_t game2[3];
    int32_t state;              // +224
    int32_t walkState;          // +228
    float timeLeft;             // +232
    float walkLeft;             // +236
    uint8_t game3[16];
    float walkTime[2];          // +256
    float walkWait[2];          // +264
    float sitTime[2];           // +272
    float waitTime[2];          // +280
    GameMonsterType* type;      // +288
};

#pragma pack(pop)

static_assert(sizeof(MonsterBoxWords) == 28, "a type box");
// The resource words before them are pointers: wider in the 64-bit benchmark build.
static_assert(!kGameLayout ||
                  (offsetof(GameMonsterType, model) == 72 && offsetof(GameMonsterType, speedUp) == 80 &&
                   offsetof(GameMonsterType, boxes) == 124 && offsetof(GameMonsterType, fall) == 216 &&
                   sizeof(GameMonsterType) == kMonsterTypeSize),
              "GameMonsterType");
static_assert(offsetof(MonsterPlacement, live) == 84 && offsetof(MonsterPlacement, spawnSpeed) == 88 &&
                  offsetof(MonsterPlacement, dir) == 100 &&
                  offsetof(MonsterPlacement, radius) == 124 &&
                  offsetof(MonsterPlacement, madeByLoader) == 148 &&
                  offsetof(MonsterPlacement, tag) == 156 && offsetof(MonsterPlacement, decor) == 220 &&
                  offsetof(MonsterPlacement, state) == 224 &&
                  offsetof(MonsterPlacement, walkTime) == 256 &&
                  offsetof(MonsterPlacement, waitTime) == 280 &&
                  offsetof(MonsterPlacement, type) == 288,
              "MonsterPlacement");
static_assert(!kGameLayout || sizeof(MonsterPlacement) == kMonsterPlacementSize,
              "MonsterPlacement");
