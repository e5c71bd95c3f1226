// The game's level, room, entity and placement records as the loader reads and writes them in
// place. The offsets are the game's own; the assertions hold them on the 32-bit build (a
// 64-bit build of the portable code widens the pointers and is used only for benchmarks).
#pragma once

#include <cstddef>
#include <cstdint>

struct GameTexture;
struct GameModel;
struct RoomEntry;
struct GameEntity;

// Addresses at the preferred base; shifted by the host's load delta before use.
namespace WorldAddresses {
constexpr uint32_t kLevel = 0x516D58;     // GameLevel
constexpr uint32_t kGameRun = 0x6928F0;   // GameRun
}  // namespace WorldAddresses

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
    int32_t type;                      // 1 player, 3 a mod bonus kind's, 4 a ctrl
    char name[64];                     // +0x4
    char tag[64];                      // +0x44
    uint8_t game0[0x88 - 0x84];
    float frameTime;                   // +0x88
    uint8_t game1[0x120 - 0x8C];
    uint32_t positionWord;             // +0x120: the block the game's movement routines take
    float position[3];                 // +0x124
    float oldPosition[3];              // +0x130
    uint8_t mainBox[28];               // +0x13C
    uint8_t objectBox[28];             // +0x158
    uint8_t game2[0x178 - 0x174];
    int32_t value178;                  // +0x178
    int32_t moveState;                 // +0x17C
    uint8_t game3[0x220 - 0x180];
    float height;                      // +0x220
    uint8_t game3a[0x25C - 0x224];
    float scale[3];                    // +0x25C
    uint8_t game3b[0x26C - 0x268];
    float yawTo;                       // +0x26C: the heading it turns to
    uint8_t game3c[0x2AC - 0x270];
    uint8_t inventory[0x48C - 0x2AC];  // +0x2AC: the player's five 96-byte inventory slots
    uint32_t flags;                    // +0x48C
    uint8_t game4[0x55C - 0x490];
    float lightPosition[3];            // +0x55C: the entity's own light
    float lightColour[3];              // +0x568
    float lightValue;                  // +0x574
    float lightRadius;                 // +0x578
    uint8_t game5[0x590 - 0x57C];
    uint32_t stateFlags;               // +0x590
    uint8_t taken;                     // +0x594
    uint8_t collision;                 // +0x595
    uint8_t game6[0x5B8 - 0x596];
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
constexpr size_t kRoomStaticSize = 96;
constexpr size_t kRoomMemorySize = 76;
constexpr size_t kPlacementMinimum = 0x58;  // what a placement must hold to be read at all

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
static_assert(!kGameLayout || offsetof(RoomBody, memory) == 0x2680, "RoomBody");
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
static_assert(offsetof(GameEntity, position) == 0x124 && offsetof(GameEntity, flags) == 0x48C &&
                  offsetof(GameEntity, lightPosition) == 0x55C &&
                  offsetof(GameEntity, stateFlags) == 0x590,
              "GameEntity");
// The routine words before it are pointers: wider in the 64-bit benchmark build.
static_assert(!kGameLayout || offsetof(GameEntity, placement) == 0x5CC, "GameEntity");
static_assert(offsetof(GameEntity, positionWord) == 0x120 && offsetof(GameEntity, height) == 0x220 &&
                  offsetof(GameEntity, scale) == 0x25C && offsetof(GameEntity, yawTo) == 0x26C &&
                  offsetof(GameEntity, inventory) == 0x2AC,
              "GameEntity");
static_assert(!kGameLayout || (offsetof(GameEntity, think) == 0x5B8 &&
                               offsetof(GameEntity, touch) == 0x5BC &&
                               offsetof(GameEntity, kill) == 0x5C4),
              "GameEntity");
static_assert(!kGameLayout || offsetof(GameEntity, next) == 0x5D0, "GameEntity");
static_assert(!kGameLayout || sizeof(GameEntity) == kGameEntitySize, "GameEntity");
static_assert(!kGameLayout || offsetof(GameRun, score) == 0xBDC, "GameRun");
