// The game's level as the stand-in lays it out: the level object with its room array and room
// groups, the records a room body points at, the entities of the current room, and the running
// game's record. A room's lights are laid out with the scene's (SceneRecords.h). The room body itself is RoomBody (RoomRoutines.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "RoomRoutines.h"
#include "standin/stage/SceneRecords.h"

namespace Standin {

#pragma pack(push, 1)

struct RoomBox {
    int32_t word0;
    float values[6];
};
static_assert(sizeof(RoomBox) == 28);

struct LightTriangle {
    uint32_t words[9];
};
static_assert(sizeof(LightTriangle) == 36);

struct RoomSound {
    uint32_t sound;
    float position[3];
};
static_assert(sizeof(RoomSound) == 16);

struct RoomStatic {
    uint32_t flags;      // bits 0 and 1 the static's options, bit 2 hidden
    void* model;         // +4: use count at model +0x124
    GameTexture* texture;  // +8: use count at texture +0x12C
    uint32_t game0;
    float matrix[16];    // +0x10
    uint8_t game1[8];
    uint8_t byte58;      // +0x58
    uint8_t game2[3];
    RoomStatic* next;    // +0x5C
};
static_assert(offsetof(RoomStatic, matrix) == 0x10);
static_assert(offsetof(RoomStatic, next) == 0x5C);
static_assert(sizeof(RoomStatic) == 96);

struct RoomMemory {
    uint32_t tag;        // kRoomMemoryTag
    uint32_t game0;
    int32_t value;       // +0x8, kept while the flag is set
    uint8_t game1[0x44 - 0xC];
    uint8_t byte44;      // +0x44
    uint8_t game2[3];
    int32_t flag;        // +0x48
};
static_assert(sizeof(RoomMemory) == 76);

// Placements, by class. Every placement starts with its class; those below are the classes
// the stand-in's level places.
struct DoorPlacement {        // class 2
    uint32_t placementClass;
    uint8_t saved[12];        // +4: what a save keeps
    uint8_t game0[8];
    char name[64];            // +0x18 (runs to +0x58)
    float position[3];        // +0x58
};
static_assert(offsetof(DoorPlacement, position) == 0x58);

struct BonusPlacement {       // class 9, 188 bytes
    uint32_t placementClass;
    uint8_t live;             // +4
    char name[64];            // +5
    uint8_t game0[0x48 - 0x45];
    float position[3];        // +0x48
    uint8_t game1[188 - 0x54];
};
static_assert(offsetof(BonusPlacement, position) == 0x48);
static_assert(sizeof(BonusPlacement) == 188);

struct MonsterPlacement {     // class 10, 292 bytes
    uint32_t placementClass;
    char name[64];            // +4
    float position[3];        // +0x44
    uint8_t game0[0x54 - 0x50];
    uint8_t live;             // +0x54
    uint8_t game1[292 - 0x55];
};
static_assert(offsetof(MonsterPlacement, position) == 0x44);
static_assert(offsetof(MonsterPlacement, live) == 0x54);
static_assert(sizeof(MonsterPlacement) == 292);

// The first bytes of a note (class 11: its byte at +4 is what a save keeps) or a conveyer
// (class 1); CtrlBodies.h lays out the whole records.
struct PlainPlacement {
    uint32_t placementClass;
    uint8_t byte4;
    uint8_t game[88 - 5];
};
static_assert(sizeof(PlainPlacement) == 88);

struct RoomEntry {
    int32_t number;
    RoomBody body;
};
static_assert(sizeof(RoomEntry) == 10132);

struct RoomGroup {
    int32_t* rooms;  // room numbers
    int32_t count;
};

struct GameEntity;

// The level object (at kLevelAddress). Only the fields the stand-in fills are named; its
// word at +0x9B8 is the placement slot (kPlacementSlotAddress), which the level leaves alone.
struct GameLevel {
    uint8_t game0[0x100];
    char texts[7][256];      // +0x100: the first is the level file's name
    uint8_t game1[0x81C - 0x800];
    char text81C[256];       // +0x81C
    uint8_t game2[0x92C - 0x91C];
    RoomEntry* rooms;        // +0x92C
    int32_t roomCount;       // +0x930
    RoomGroup* groups;       // +0x934: a group is one row of the room grid
    int32_t groupCount;      // +0x938
    int32_t column;          // +0x93C: the current room's column in its group
    int32_t row;             // +0x940: its group
    int32_t roomNumber;      // +0x944: its number
    RoomEntry* currentRoom;  // +0x948
    RoomEntry* previousRoom; // +0x94C
    uint8_t game3[0x9FC - 0x950];
    int32_t entityCount;     // +0x9FC: the entity list record (28 bytes) starts here
    uint8_t list0[8];
    GameEntity* firstEntity; // +0xA08
    uint8_t list1[0xA18 - 0xA0C];
};
static_assert(offsetof(GameLevel, rooms) == 0x92C);
static_assert(offsetof(GameLevel, currentRoom) == 0x948);
static_assert(offsetof(GameLevel, firstEntity) == 0xA08);

// One of the player's inventory slots (96 bytes): empty while its name's first byte is 0.
struct InventorySlot {
    char name[64];
    void* icon;              // +0x40: GameTexture*
    int32_t pointsOut;       // +0x44
    void* soundUse;          // +0x48
    void* type;              // +0x4C: the BonusType it was filled from
    uint32_t flags;          // +0x50: 0x1 it has a timer, 0x8 the timer is a mod's
    float timeLeft;          // +0x54
    float timeTotal;         // +0x58
    float burnTime;          // +0x5C
};
static_assert(sizeof(InventorySlot) == 96);

constexpr int32_t kInventorySlots = 5;

struct GameEntity {
    int32_t type;            // 1 the player
    char name[64];           // +0x4
    char tag[64];            // +0x44
    uint8_t marked;          // +0x84
    uint8_t game0[0x88 - 0x85];
    float frameTime;         // +0x88: the game's frame time, set before the entity thinks
    uint8_t game1[0x120 - 0x8C];
    uint32_t positionWord;   // +0x120: the block the game's movement routines are handed
    float position[3];       // +0x124
    float oldPosition[3];    // +0x130
    RoomBox mainBox;         // +0x13C: extents around the position, words 1..3 and 4..6
    uint8_t game2[0x178 - 0x158];
    int32_t value178;        // +0x178
    int32_t moveState;       // +0x17C: 0 on foot, 1 ladder, 2 chain, 3 pipe
    uint8_t game3[0x220 - 0x180];
    float height;            // +0x220
    uint8_t game4[0x25C - 0x224];
    float scale[3];          // +0x25C
    uint8_t game5[0x26C - 0x268];
    float yawTo;             // +0x26C: the heading he turns to
    uint8_t game6[0x2AC - 0x270];
    InventorySlot inventory[kInventorySlots];  // +0x2AC: the player's
    uint32_t flags;          // +0x48C: 0x100 hidden, 0x400 its own light on
    uint8_t game7[0x55C - 0x490];
    float lightPosition[3];  // +0x55C: its own light
    float lightColour[3];    // +0x568
    float lightValue;        // +0x574
    float lightRadius;       // +0x578
    uint8_t game8[0x590 - 0x57C];
    uint32_t stateFlags;     // +0x590: 0x1 dead, 0x2 killed, 0x4 burning
    uint8_t taken;           // +0x594: a bonus entity's bonus was taken
    uint8_t collision;       // +0x595
    uint8_t game9[0x5B4 - 0x596];
    uint8_t touchable;       // +0x5B4: a ctrl the player's touch reaches
    uint8_t game9b[3];
    // The entity's routines as the game calls them, C calling convention: think (entity),
    // touch (entity, toucher, word), kill (entity, word). Zero: none.
    uintptr_t think;         // +0x5B8
    uintptr_t touch;         // +0x5BC
    uint8_t game10[4];
    uintptr_t kill;          // +0x5C4
    uint8_t game11[0x5CC - 0x5C8];
    void* placement;         // +0x5CC
    GameEntity* next;        // +0x5D0
    uint8_t game12[1492 - 0x5D4];
};
static_assert(offsetof(GameEntity, frameTime) == 0x88);
static_assert(offsetof(GameEntity, position) == 0x124);
static_assert(offsetof(GameEntity, mainBox) == 0x13C);
static_assert(offsetof(GameEntity, moveState) == 0x17C);
static_assert(offsetof(GameEntity, height) == 0x220);
static_assert(offsetof(GameEntity, scale) == 0x25C);
static_assert(offsetof(GameEntity, yawTo) == 0x26C);
static_assert(offsetof(GameEntity, inventory) == 0x2AC);
static_assert(offsetof(GameEntity, flags) == 0x48C);
static_assert(offsetof(GameEntity, lightPosition) == 0x55C);
static_assert(offsetof(GameEntity, lightRadius) == 0x578);
static_assert(offsetof(GameEntity, stateFlags) == 0x590);
static_assert(offsetof(GameEntity, collision) == 0x595);
static_assert(offsetof(GameEntity, touchable) == 0x5B4);
static_assert(offsetof(GameEntity, think) == 0x5B8);
static_assert(offsetof(GameEntity, touch) == 0x5BC);
static_assert(offsetof(GameEntity, kill) == 0x5C4);
static_assert(offsetof(GameEntity, next) == 0x5D0);
static_assert(sizeof(GameEntity) == 1492);

struct GameRun {
    uint32_t game0;
    GameEntity* player;      // +4
    uint8_t game1[0xBDC - 8];
    int32_t score;           // +0xBDC
};
static_assert(sizeof(GameRun) == 0xBE0);

#pragma pack(pop)

// The five words Scene_SortObjects clears first (scene +0xE538).
constexpr uint32_t kSceneSortCountersOffset = 0xE538;
constexpr uint32_t kSceneSortCountersSize = 20;
constexpr int32_t kEntityPlayer = 1;
constexpr int32_t kEntityBonus = 2;
constexpr int32_t kEntityCtrl = 4;
constexpr int32_t kEntityMonster = 5;
constexpr uint32_t kEntityHidden = 0x100;
constexpr uint32_t kEntityOwnLight = 0x400;
constexpr uint32_t kEntityDead = 0x1;
constexpr uint32_t kEntityKilled = 0x2;
constexpr uint32_t kEntityBurning = 0x4;
constexpr uint32_t kRoomMemoryTag = 0x1F1F1F1F;

}  // namespace Standin
