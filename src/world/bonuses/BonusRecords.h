// The game's bonus records as the bonuses capability reads and writes them in place: the
// 280-byte bonus type, the 188-byte bonus placement, the bonus entity's fields, and the game
// addresses of the table, the counters, the chain and the routines. Offsets are the game's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "world/access/BonusTable.h"
#include "world/access/WorldRecords.h"

// Addresses at the preferred base; shifted by the host's load delta before use.
namespace BonusAddresses {
constexpr uint32_t kSoundPlay = 0x691354;      // (sound, position, 0, volume, 1.0)
constexpr uint32_t kTableGrow = 0x431690;      // (&table, &count) -> the new last record
constexpr uint32_t kSpawn = 0x431320;          // Bonus_Spawn (placement)
constexpr uint32_t kChainSoundLookup = 0x44BE60;  // chain sound table in ECX; (count)
constexpr uint32_t kChainSoundTable = 0x694650;
// Game values every bonus entity carries (entity +0x524, +0x528, +0x52C, +0x544).
constexpr uint32_t kEntityValueA = 0x691468;
constexpr uint32_t kEntityValueB = 0x691470;
constexpr uint32_t kEntityValueC = 0x691474;
constexpr uint32_t kEntityValueD = 0x69146C;
}  // namespace BonusAddresses

constexpr uint32_t kBonusClass = 9;
constexpr int32_t kBonusCellColumns = 40;
constexpr int32_t kBonusCellRows = 29;

#pragma pack(push, 1)

struct BonusType {
    char name[64];              // +0x00
    char resId[64];             // +0x40
    void* texture;              // +0x80: the six resource words the game frees
    uint32_t word84;            // +0x84
    void* model;                // +0x88
    void* icon;                 // +0x8C
    float glowColor[4];         // +0x90
    float glowColor2[4];        // +0xA0
    int32_t ptsTake;            // +0xB0
    int32_t ptsOut;             // +0xB4
    uint8_t touchBox[28];       // +0xB8: an int32 and six floats
    void* soundTake;            // +0xD4
    void* soundUse;             // +0xD8
    uint32_t flags;             // +0xDC: 1 totem, 2 torch, 4 makes a train, 8 its timer
    float rockingAmp;           // +0xE0
    float rockingSpeed;         // +0xE4
    float rockingAxis[3];       // +0xE8
    int32_t trainIdx;           // +0xF4
    float time;                 // +0xF8
    float lightColor[3];        // +0xFC
    uint8_t game0[4];
    float lightRadius;          // +0x10C
    float bonusLightRadius;     // +0x110
    float burnTime;             // +0x114
};

struct BonusPlacement {
    uint32_t placementClass;    // +0x00: 9, or a kind's id after its spawn
    uint8_t isLive;             // +0x04
    char name[64];              // +0x05
    uint8_t game0[3];
    float position[3];          // +0x48
    float phase;                // +0x54
    uint8_t ownLook;            // +0x58
    uint8_t game1[3];
    void* model;                // +0x5C
    void* texture;              // +0x60
    char tag[64];               // +0x64
    uint8_t decor;              // +0xA4
    uint8_t game2[15];
    float time;                 // +0xB4
    BonusType* type;            // +0xB8
};

#pragma pack(pop)

constexpr size_t kBonusTypeSize = BonusTable::kTypeSize;
constexpr size_t kBonusPlacementSize = 188;
constexpr uint32_t kTouchBoxOffset = 0xB8;
constexpr uint32_t kTouchBoxSize = 28;
constexpr uint32_t kTypeTotem = 0x1, kTypeTorch = 0x2, kTypeTrain = 0x4, kTypeTimerMine = 0x8;

static_assert(offsetof(BonusType, texture) == 0x80, "BonusType");
static_assert(!kGameLayout || (offsetof(BonusType, glowColor) == 0x90 &&
                               offsetof(BonusType, ptsTake) == 0xB0 &&
                               offsetof(BonusType, flags) == 0xDC &&
                               offsetof(BonusType, trainIdx) == 0xF4 &&
                               offsetof(BonusType, lightColor) == 0xFC &&
                               offsetof(BonusType, burnTime) == 0x114),
              "BonusType");
static_assert(!kGameLayout || sizeof(BonusType) == kBonusTypeSize, "BonusType");
static_assert(!kGameLayout || (offsetof(BonusType, touchBox) == kTouchBoxOffset &&
                               offsetof(BonusType, soundTake) == 0xD4 &&
                               offsetof(BonusType, model) == 0x88),
              "BonusType");
static_assert(offsetof(BonusPlacement, position) == 0x48 &&
                  offsetof(BonusPlacement, ownLook) == 0x58 &&
                  offsetof(BonusPlacement, model) == 0x5C,
              "BonusPlacement");
static_assert(!kGameLayout || (offsetof(BonusPlacement, tag) == 0x64 &&
                               offsetof(BonusPlacement, decor) == 0xA4 &&
                               offsetof(BonusPlacement, time) == 0xB4 &&
                               offsetof(BonusPlacement, type) == 0xB8 &&
                               sizeof(BonusPlacement) == kBonusPlacementSize),
              "BonusPlacement");

// A bonus entity's flags when it has a model (hidden and without one: kEntityHidden).
constexpr uint32_t kBonusFlagsWithModel = 0x204;

// The touch and think routines the game calls through an entity's words.
using EntityThink = void(__attribute__((cdecl)) *)(GameEntity* entity);
using EntityTouch = int32_t(__attribute__((cdecl)) *)(GameEntity* entity, GameEntity* toucher,
                                                      int32_t argument);
