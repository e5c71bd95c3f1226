// The game's bonuses as the stand-in offers them: the type table the game loads with its data
// (four types), the routines that spawn a bonus entity for a live placement, touch it (score,
// sound, the level's counters), find a type by id, grow the table and free its resources, the
// score routine and the game's chain. Tests and the session reach them at their addresses, so
// the loader's detours run; what the routines did is kept in a ledger.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "standin/world/level/LevelRecords.h"

namespace Standin {

class GameImage;

#pragma pack(push, 1)
// The game's 280-byte bonus type; only what the stand-in fills is named.
struct BonusTypeRecord {
    char name[64];          // +0x00
    char resId[64];         // +0x40
    void* texture;          // +0x80
    uint32_t word84;        // +0x84
    void* model;            // +0x88
    void* icon;             // +0x8C
    float glow[4];          // +0x90
    float glow2[4];         // +0xA0
    int32_t ptsTake;        // +0xB0
    int32_t ptsOut;         // +0xB4
    int32_t boxWord;        // +0xB8: the touch box
    float box[6];
    void* soundTake;        // +0xD4
    void* soundUse;         // +0xD8
    uint32_t flags;         // +0xDC
    uint8_t game0[0xF8 - 0xE0];
    float time;             // +0xF8
    uint8_t game1[280 - 0xFC];
};
static_assert(offsetof(BonusTypeRecord, ptsTake) == 0xB0);
static_assert(offsetof(BonusTypeRecord, soundTake) == 0xD4);
static_assert(offsetof(BonusTypeRecord, time) == 0xF8);
static_assert(sizeof(BonusTypeRecord) == 280);

// The bonus fields of a 188-byte bonus placement beyond BonusPlacement's (LevelRecords.h).
struct BonusPlacementRecord {
    uint32_t placementClass;
    uint8_t live;           // +0x04
    char name[64];          // +0x05
    uint8_t game0[3];
    float position[3];      // +0x48
    uint8_t game1[0x64 - 0x54];
    char tag[64];           // +0x64
    uint8_t decor;          // +0xA4
    uint8_t game2[0xB8 - 0xA5];
    BonusTypeRecord* type;  // +0xB8
};
static_assert(offsetof(BonusPlacementRecord, tag) == 0x64);
static_assert(offsetof(BonusPlacementRecord, type) == 0xB8);
static_assert(sizeof(BonusPlacementRecord) == 188);

#pragma pack(pop)

namespace Bonuses {

// The game's types: {name, res_id, points}.
struct TypeRow {
    const char* name;
    const char* resId;
    int32_t points;
};
constexpr TypeRow kTypes[] = {
    {"bonus", "b_bonus", 100}, {"mega_bonus", "b_mega", 500}, {"key", "b_key", 0},
    {"clock", "b_clock", 50}};
constexpr int32_t kTypeCount = 4;
constexpr float kChainWindow = 1.5f;
// The running game's score: GameRun +0xBDC.
constexpr uint32_t kRunScoreOffset = 0xBDC;
int32_t Score(const GameImage& image);

// A freshly mapped image: no table, the lookups and the sound routine in their words.
void SetUp(const GameImage& image);
// The game reading its bonus table (once, with its data); false when it had one already.
bool LoadTable(const GameImage& image);
BonusTypeRecord* Table(const GameImage& image);
int32_t Count(const GameImage& image);
// Every byte of the table, for comparing before and after.
std::vector<uint8_t> TableBytes(const GameImage& image);

// The game's routines at their addresses.
BonusTypeRecord* FindByResId(const GameImage& image, const char* id);
GameEntity* Spawn(const GameImage& image, void* placement);
// Bonus_Spawn at its address in the image SetUp bound: how the game's placement routine makes a
// bonus's entity.
GameEntity* SpawnInBoundImage(void* placement);
// The entity's touch routine, called as the game calls it; 0 when it has none.
int32_t TouchEntity(GameEntity* entity, GameEntity* toucher);
// The entity's think routine, called as the game calls it, when it has one.
void ThinkEntity(GameEntity* entity);
void FreeResources(const GameImage& image);

// A bonus placement of the room file's: named by its type's name (the id when no type has
// it), pointing at the type the game's lookup found, counted in the level's items left, and
// standing on the player's walk through its room.
void DressPlacement(const GameImage& image, void* placement, const char* id, int32_t room);
// A level's items left start from none as the game builds its rooms.
void ClearItemsLeft(const GameImage& image);
// The level's counters of items left.
struct ItemsLeft {
    int32_t bonuses, megaBonuses, other;
};
ItemsLeft Left(const GameImage& image);

// What the routines did.
struct Ledger {
    std::vector<std::string> taken;       // a type's name per bonus the game's touch took
    std::vector<int32_t> scored;          // the points of each score routine call
    std::vector<const void*> scoredAt;    // and the position it was given
    std::vector<std::string> sounds;      // a sound's name per play
    std::vector<const void*> freed;       // each resource word the free routine let go
    uint32_t spawned = 0;                 // entities Bonus_Spawn made
};
const Ledger& Seen();
void ResetLedger();
// Resource words the free routine let go more than once.
size_t FreedTwice();

}  // namespace Bonuses

}  // namespace Standin
