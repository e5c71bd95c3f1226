// The game's level, room, entity and placement records as the loader reads and writes them in
// place. The offsets are the game's own; the assertions hold them on the 32-bit build (a
// 64-bit build of the portable code widens the pointers and is used only for benchmarks).
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/mmd/AnimRecords.h"

struct GameAnim;
struct GameTexture;
struct GameModel;
struct RoomEntry;
struct GameEntity;
struct GameRun;
struct RoomBody;

// Addresses at the preferred base; shifted by the host's load delta before use.
namespace WorldAddresses {
constexpr uint32_t kLevel = 0x516D58;     // GameLevel
constexpr uint32_t kGameRun = 0x6928F0;   // GameRun

// Routines more than one world capability calls (C calling convention unless said).
// () -> a free GameEntity of the current room's list, or null.
constexpr uint32_t kEntityAlloc = 0x419320;
// (&entity->positionWord, dx, dy, flag, amount, 0) -> the side of the room the step ran
// out of (1..4), else 0. With flag set the entity goes through what would stop a walk.
constexpr uint32_t kEntityStep = 0x43F140;
constexpr uint32_t kPlacementCopy = 0x43FA60;   // (record, size) -> a game-owned copy
constexpr uint32_t kPlacementAdd = 0x412F70;    // (room body, placement)
constexpr uint32_t kBonusFindByResId = 0x430680;  // BonusRes_FindByResId (id) -> BonusType*
constexpr uint32_t kScoreAdd = 0x442620;  // GameRun in ECX; (points, position), which it removes
constexpr uint32_t kLevelPlayFile = 0x40E880;   // Level_PlayFile (path, 0)

// Words holding the game's lookup routines: (name) -> a game pointer, or null.
constexpr uint32_t kModelByName = 0x6912B8;
constexpr uint32_t kSoundByName = 0x691344;

constexpr uint32_t kLives = 0x6934AC;           // int32
// The chain of bonuses taken in a row.
constexpr uint32_t kChainCount = 0x693544;      // int32
constexpr uint32_t kChainClock = 0x693548;      // float
constexpr uint32_t kChainTotal = 0x69354C;      // int32
constexpr uint32_t kChainWindow = 0x694664;     // float
// The level's counters of what is left to take, int32 each.
constexpr uint32_t kOtherItemsLeft = 0x6946A0;
constexpr uint32_t kBonusesLeft = 0x6946A8;
constexpr uint32_t kMegaBonusesLeft = 0x6946B0;
}  // namespace WorldAddresses

using NewEntityRoutine = GameEntity*(__attribute__((cdecl)) *)();
using PlacementCopyRoutine = void*(__attribute__((cdecl)) *)(const void* record, uint32_t size);
using PlacementAddRoutine = void(__attribute__((cdecl)) *)(RoomBody* body, void* placement);
using ScoreAddRoutine = void(__attribute__((thiscall)) *)(GameRun* run, int32_t points,
                                                          const float* position);
using LevelPlayFileRoutine = void(__attribute__((cdecl)) *)(const char* path, uint32_t zero);
using EntityStepRoutine = int32_t(__attribute__((cdecl)) *)(uint32_t* positionWord, int32_t dx,
                                                            int32_t dy, int32_t flag, float amount,
                                                            int32_t zero);

// The game's scene: its light array (RoomLight layout), the number of lights in it, and two
// words both non-zero while it can take added lights.
namespace GameScene {
constexpr uint32_t kLights = 0xFA0;
constexpr uint32_t kLightCount = 0x13A4;
constexpr uint32_t kReadyA = 0x14AC;
constexpr uint32_t kReadyB = 0x1500;
constexpr uint32_t kMappedSize = 0x1504;
constexpr int32_t kMaxLights = 16;
}  // namespace GameScene

constexpr int32_t kRoomBodyTag = 0x9999;
constexpr uint32_t kRoomMemoryTag = 0x1F1F1F1F;
constexpr int32_t kRoomColumns = 40;
constexpr int32_t kRoomRows = 29;
constexpr int32_t kRoomCells = kRoomColumns * kRoomRows;  // 1160
constexpr int32_t kEntityPlayer = 1;
constexpr uint32_t kEntityHidden = 0x100;
constexpr uint32_t kEntityOwnLight = 0x400;
// A room's entity list is never walked further, so a corrupt list cannot stall the game.
constexpr int32_t kMaxEntityWalk = 400;
constexpr int32_t kMaxStaticWalk = 4096;

#pragma pack(push, 1)

struct RoomCell {
    uint8_t character;  // ' ' is the empty cell
    uint8_t game[7];    // the game's, copied as they are
};

struct RoomBox {
    int32_t word0;
    float values[6];
};

struct LightTriangle {
    uint32_t words[9];
};

struct RoomLight {
    float colour[3];
    float value;     // +12, copied as it is
    float radius;    // +16
    float position[3];  // +20: x, y in the room plane, z
};

struct RoomStatic {
    uint32_t flags;        // bit 0, bit 1 the static's two options, bit 2 hidden
    GameModel* model;      // +4; use count at model +0x124
    GameTexture* texture;  // +8; use count at texture +0x12C
    uint8_t game0[4];
    float matrix[16];      // +0x10
    uint8_t game1[8];
    uint8_t byte58;        // +0x58
    uint8_t game2[3];
    RoomStatic* next;      // +0x5C
};

struct RoomMemory {
    uint32_t tag;          // kRoomMemoryTag
    uint8_t game0[4];
    int32_t value;         // +0x8, kept only while the flag is set
    uint8_t game1[0x44 - 0xC];
    uint8_t byte44;        // +0x44
    uint8_t game2[3];
    int32_t flag;          // +0x48
};

struct RoomSound;

// Its first word is its class: a block id 1..17 or a mod kind's id (100 and up); the rest
// differs by class and is read by offset.
struct Placement {
    uint32_t placementClass;
};

struct RoomBody {
    int32_t tag;                       // +0: kRoomBodyTag in a built room
    char name[256];                    // +0x4
    RoomCell cells[kRoomRows][kRoomColumns];  // +0x104, row-major: (x, y) at y*320 + x*8
    uint8_t gameCells[0x10];
    GameModel* models[3];              // +0x2554
    GameTexture* lightmap;             // +0x2560
    int32_t flag2564;                  // +0x2564
    RoomBox* boxes;                    // +0x2568
    int32_t boxCount;                  // +0x256C
    LightTriangle* lightTriangles;     // +0x2570
    int32_t lightTriangleCount;        // +0x2574
    uint8_t game0[0x2660 - 0x2578];
    RoomStatic* statics;               // +0x2660
    RoomSound* sounds;                 // +0x2664
    int32_t soundCount;                // +0x2668
    RoomLight* lights;                 // +0x266C
    int32_t lightCount;                // +0x2670
    uint8_t flag2674;                  // +0x2674
    uint8_t game1[3];
    Placement** placements;            // +0x2678
    int32_t placementCount;            // +0x267C
    RoomMemory* memory;                // +0x2680
    GameTexture* floorTexture;         // +0x2684 "$floor_tex"
    GameTexture* wallTexture;          // +0x2688 "$wall_tex"
    char text[260];                    // +0x268C
};

struct RoomEntry {
    int32_t number;
    RoomBody body;
};

struct RoomGroup {
    int32_t* rooms;  // room numbers
    int32_t count;
};

struct GameLevel {
    uint8_t game0[0x100];
    char texts[7][256];                // +0x100 .. +0x7FF
    uint8_t flag800;                   // +0x800
    uint8_t game1[3];
    float value804;                    // +0x804
    int32_t value808;                  // +0x808
    float value80C;                    // +0x80C
    int32_t value810;                  // +0x810
    uint8_t flag814;                   // +0x814
    uint8_t flag815;                   // +0x815
    uint8_t game2[2];
    float value818;                    // +0x818
    char text81C[256];                 // +0x81C
    int32_t value91C;                  // +0x91C
    int32_t value920;                  // +0x920
    float value924;                    // +0x924
    float value928;                    // +0x928
    RoomEntry* rooms;                  // +0x92C
    int32_t roomCount;                 // +0x930
    RoomGroup* groups;                 // +0x934
    int32_t groupCount;                // +0x938
    int32_t value93C;                  // +0x93C, carried by the room-activated event
    int32_t value940;                  // +0x940
    int32_t value944;                  // +0x944
    RoomEntry* currentRoom;            // +0x948
    RoomEntry* previousRoom;           // +0x94C
    uint8_t game3[0x9FC - 0x950];
    uint8_t entityList[0xC];           // +0x9FC: the level's entity list record (28 bytes)
    GameEntity* firstEntity;           // +0xA08: the current room's first entity
    uint8_t game4[0xA18 - 0xA0C];
};

struct GameEntity {
    int32_t type;                      // 1 player, 2 a monster kind's, 3 a bonus kind's, 4 a ctrl
    char name[64];                     // +0x4
    char tag[64];                      // +0x44
    uint8_t marked;                    // +0x84: a ctrl's mark, as a mod sets it
    uint8_t game0[0x88 - 0x85];
    float frameTime;                   // +0x88
    uint8_t game1[0x120 - 0x8C];
    uint32_t positionWord;             // +0x120: the block the game's movement routines take
    float position[3];                 // +0x124
    float oldPosition[3];              // +0x130
    RoomBox mainBox;                   // +0x13C
    RoomBox objectBox;                 // +0x158
    uint8_t notSolid;                  // +0x174: a monster kind's entity others pass through
    uint8_t game2[0x178 - 0x175];
    int32_t value178;                  // +0x178
    int32_t moveState;                 // +0x17C
    uint8_t game3[0x220 - 0x180];
    float height;                      // +0x220
    float speed;                       // +0x224: for the monster species that use it
    uint8_t game3a[0x250 - 0x228];
    float pitch;                       // +0x250
    float yaw;                         // +0x254
    uint8_t game3b[0x25C - 0x258];
    float scale[3];                    // +0x25C
    uint8_t game3c[0x26C - 0x268];
    float yawTo;                       // +0x26C: the heading it turns to
    uint8_t game3d[0x274 - 0x270];
    // The pointers from here on are wider in the 64-bit benchmark build, which moves what
    // follows them; the offsets below hold on the game's build.
    GameModel* model;                  // +0x274
    GameTexture* texture;              // +0x278
    GameAnim* kindAnim;                // +0x27C: a mod monster kind's animation
    uint8_t game3e[0x284 - 0x280];
    GameModel* model2;                 // +0x284: a second model, drawn as a second draw
    uint8_t game3f[0x2AC - 0x288];
    uint8_t inventory[0x48C - 0x2AC];  // +0x2AC: the player's five 96-byte inventory slots
    uint32_t flags;                    // +0x48C
    uint8_t game4[0x4A0 - 0x490];
    AnimBlock animBlock;               // +0x4A0: its GameAnim at +0x4A4
    uint8_t game4a[0x4FC - 0x4F8];
    float rockingAxis[3];              // +0x4FC: a bonus entity's
    float rockingOffset;               // +0x508
    uint8_t game4b[0x524 - 0x50C];
    // Words every bonus entity carries, copied from the game's (BonusAddresses::kEntityValue*).
    int32_t bonusWordA;                // +0x524
    int32_t bonusWordB;                // +0x528
    int32_t bonusWordC;                // +0x52C
    uint8_t game4c[0x534 - 0x530];
    float glow[4];                     // +0x534: a bonus entity's first glow colour
    int32_t bonusWordD;                // +0x544
    uint8_t game4d[0x54C - 0x548];
    float glow2[4];                    // +0x54C: and its second
    float lightPosition[3];            // +0x55C: the entity's own light
    float lightColour[3];              // +0x568
    float lightValue;                  // +0x574
    float lightRadius;                 // +0x578
    uint8_t game5[0x588 - 0x57C];
    int32_t facing;                    // +0x588: -1 or 1
    uint8_t game5a[0x590 - 0x58C];
    uint32_t stateFlags;               // +0x590
    // Set, the game is done with the entity: a bonus taken, a monster or a ctrl taken away.
    uint8_t taken;                     // +0x594
    uint8_t collision;                 // +0x595
    uint8_t game6[0x5B4 - 0x596];
    // 1 on every entity the loader makes. A ctrl with 0 here is one nothing can touch (a mod
    // may set it either way with TakeOutOfWay).
    uint8_t touchable;                 // +0x5B4
    uint8_t game6a[3];
    // Its routines, C calling convention: think (entity), touch (entity, toucher, word),
    // kill (entity, word); zero for none.
    uintptr_t think;                   // +0x5B8
    uintptr_t touch;                   // +0x5BC
    uint8_t game7[4];
    uintptr_t kill;                    // +0x5C4
    uint8_t game8[0x5CC - 0x5C8];
    Placement* placement;              // +0x5CC
    GameEntity* next;                  // +0x5D0
};

struct GameRun {
    uint8_t game0[4];
    GameEntity* player;                // +4
    uint8_t game1[0xBDC - 8];
    int32_t score;                     // +0xBDC
};

#pragma pack(pop)

constexpr size_t kRoomEntrySize = 10132;
constexpr size_t kRoomBodySize = 10128;
constexpr size_t kGameEntitySize = 1492;
// GameRun as far as its score: what must be readable to score or to carry a run over.
constexpr size_t kGameRunSize = 0xBE0;
constexpr size_t kRoomStaticSize = 96;
constexpr size_t kRoomMemorySize = 76;
constexpr size_t kPlacementMinimum = 0x58;  // what a placement must hold to be read at all
// How far a room body must be readable to read its placement count, and its memory pointer.
constexpr size_t kBodyPlacementsEnd = 0x2680;
constexpr size_t kBodyMemoryEnd = kBodyPlacementsEnd + sizeof(uint32_t);

constexpr bool kGameLayout = sizeof(void*) == 4;
static_assert(sizeof(RoomCell) == 8 && sizeof(RoomBox) == 28 && sizeof(LightTriangle) == 36 &&
                  sizeof(RoomLight) == 32 && sizeof(RoomMemory) == kRoomMemorySize,
              "room parts");
static_assert(offsetof(RoomMemory, byte44) == 0x44 && offsetof(RoomMemory, flag) == 0x48,
              "RoomMemory");
static_assert(!kGameLayout || sizeof(RoomStatic) == kRoomStaticSize, "RoomStatic");
static_assert(!kGameLayout || offsetof(RoomStatic, matrix) == 0x10, "RoomStatic");
static_assert(!kGameLayout || offsetof(RoomStatic, byte58) == 0x58, "RoomStatic");
static_assert(!kGameLayout || offsetof(RoomStatic, next) == 0x5C, "RoomStatic");
static_assert(offsetof(RoomBody, cells) == 0x104, "RoomBody");
static_assert(!kGameLayout || sizeof(RoomBody) == kRoomBodySize, "RoomBody");
static_assert(!kGameLayout || sizeof(RoomEntry) == kRoomEntrySize, "RoomEntry");
static_assert(!kGameLayout || offsetof(RoomBody, models) == 0x2554, "RoomBody");
static_assert(!kGameLayout || offsetof(RoomBody, lightmap) == 0x2560, "RoomBody");
static_assert(!kGameLayout || offsetof(RoomBody, boxes) == 0x2568, "RoomBody");
static_assert(!kGameLayout || offsetof(RoomBody, lightTriangles) == 0x2570, "RoomBody");
static_assert(!kGameLayout || offsetof(RoomBody, statics) == 0x2660, "RoomBody");
static_assert(!kGameLayout || offsetof(RoomBody, sounds) == 0x2664, "RoomBody");
static_assert(!kGameLayout || offsetof(RoomBody, lights) == 0x266C, "RoomBody");
static_assert(!kGameLayout || offsetof(RoomBody, flag2674) == 0x2674, "RoomBody");
static_assert(!kGameLayout || offsetof(RoomBody, placements) == 0x2678, "RoomBody");
static_assert(!kGameLayout || (offsetof(RoomBody, memory) == kBodyPlacementsEnd &&
                               offsetof(RoomBody, floorTexture) == kBodyMemoryEnd),
              "RoomBody");
static_assert(!kGameLayout || offsetof(RoomBody, wallTexture) == 0x2688, "RoomBody");
static_assert(!kGameLayout || offsetof(RoomBody, text) == 0x268C, "RoomBody");
static_assert(offsetof(GameLevel, texts) == 0x100 && offsetof(GameLevel, flag800) == 0x800 &&
                  offsetof(GameLevel, value818) == 0x818 && offsetof(GameLevel, rooms) == 0x92C,
              "GameLevel");
static_assert(!kGameLayout || offsetof(GameLevel, roomCount) == 0x930, "GameLevel");
static_assert(!kGameLayout || offsetof(GameLevel, groupCount) == 0x938, "GameLevel");
static_assert(!kGameLayout || offsetof(GameLevel, value944) == 0x944, "GameLevel");
static_assert(!kGameLayout || offsetof(GameLevel, currentRoom) == 0x948, "GameLevel");
static_assert(!kGameLayout || offsetof(GameLevel, previousRoom) == 0x94C, "GameLevel");
static_assert(!kGameLayout || offsetof(GameLevel, entityList) == 0x9FC, "GameLevel");
static_assert(!kGameLayout || offsetof(GameLevel, firstEntity) == 0xA08, "GameLevel");
static_assert(offsetof(GameEntity, marked) == 0x84 && offsetof(GameEntity, positionWord) == 0x120 &&
                  offsetof(GameEntity, position) == 0x124 &&
                  offsetof(GameEntity, mainBox) == 0x13C &&
                  offsetof(GameEntity, objectBox) == 0x158 &&
                  offsetof(GameEntity, notSolid) == 0x174 &&
                  offsetof(GameEntity, height) == 0x220 &&
                  offsetof(GameEntity, speed) == 0x224 && offsetof(GameEntity, pitch) == 0x250 &&
                  offsetof(GameEntity, yaw) == 0x254 && offsetof(GameEntity, scale) == 0x25C &&
                  offsetof(GameEntity, yawTo) == 0x26C && offsetof(GameEntity, model) == 0x274,
              "GameEntity");
// The fields after the first pointer: on the game's build only.
static_assert(!kGameLayout || (offsetof(GameEntity, texture) == 0x278 &&
                               offsetof(GameEntity, kindAnim) == 0x27C &&
                               offsetof(GameEntity, model2) == 0x284 &&
                               offsetof(GameEntity, inventory) == 0x2AC &&
                               offsetof(GameEntity, flags) == 0x48C &&
                               offsetof(GameEntity, animBlock) == kEntityAnimBlock &&
                               offsetof(GameEntity, rockingAxis) == 0x4FC &&
                               offsetof(GameEntity, rockingOffset) == 0x508 &&
                               offsetof(GameEntity, bonusWordA) == 0x524 &&
                               offsetof(GameEntity, bonusWordC) == 0x52C &&
                               offsetof(GameEntity, glow) == 0x534 &&
                               offsetof(GameEntity, bonusWordD) == 0x544 &&
                               offsetof(GameEntity, glow2) == 0x54C),
              "GameEntity");
static_assert(!kGameLayout || (offsetof(GameEntity, lightPosition) == 0x55C &&
                               offsetof(GameEntity, facing) == 0x588 &&
                               offsetof(GameEntity, stateFlags) == 0x590 &&
                               offsetof(GameEntity, taken) == 0x594 &&
                               offsetof(GameEntity, touchable) == 0x5B4 &&
                               offsetof(GameEntity, think) == 0x5B8 &&
                               offsetof(GameEntity, touch) == 0x5BC &&
                               offsetof(GameEntity, kill) == 0x5C4 &&
                               offsetof(GameEntity, placement) == 0x5CC &&
                               offsetof(GameEntity, next) == 0x5D0),
              "GameEntity");
static_assert(!kGameLayout || sizeof(GameEntity) == kGameEntitySize, "GameEntity");
static_assert(!kGameLayout || offsetof(GameRun, score) == 0xBDC, "GameRun");
static_assert(!kGameLayout || sizeof(GameRun) == kGameRunSize, "GameRun");
