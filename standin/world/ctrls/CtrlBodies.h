// The block records of a room's active objects (ctrls), one layout per block id, as the game's
// Entities_ParseFile makes them and its ctrl think reads them. Each record starts with its
// block id; `where` is the stand-in's own place for the point the record stands at (the cell
// its block named, or the top of the run of cells a grid walk found), outside every key.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Standin {

#pragma pack(push, 1)

struct ConveyerRecord {       // 1
    uint32_t blockId;
    uint8_t game0[8];
    float cellSpeed;          // +12
    float speed;              // +16
    int32_t forward;          // +20
    float travel;             // +24: how far the belt has run (the game's play)
    float where[3];           // +28
    uint8_t game1[88 - 40];
};
static_assert(offsetof(ConveyerRecord, speed) == 16 && sizeof(ConveyerRecord) == 88);

struct DoorRecord {           // 2: the first 12 bytes after the id are what a save keeps
    uint32_t blockId;
    int32_t state;            // +4: 0 shut, 1 opening, 2 open
    float opened;             // +8: 0 shut .. 1 open (the game's play)
    float openSpeed;          // +12
    float crackSpeed;         // +16
    int32_t length;           // +20: cells
    char door[64];            // +24
    float where[3];           // +88
    uint8_t game0[120 - 100];
    uint8_t alight;           // +120
    char tag[64];             // +121
    uint8_t game1[188 - 185];
};
static_assert(offsetof(DoorRecord, where) == 0x58 && offsetof(DoorRecord, tag) == 121);
static_assert(sizeof(DoorRecord) == 188);

struct DisappPlatRecord {     // 3
    uint32_t blockId;
    float where[3];           // +4
    uint8_t game0[44 - 16];
    float texSpeed;           // +44
    float showTime;           // +48
    float hideTime;           // +52
    float waitTime;           // +56
    float length;             // +60
    int32_t shown;            // +64
    float timer;              // +68
    char tag[64];             // +72
};
static_assert(offsetof(DisappPlatRecord, tag) == 72 && sizeof(DisappPlatRecord) == 136);

struct ForceFieldRecord {     // 4
    uint32_t blockId;
    float where[3];           // +4
    float color[4];           // +16
    uint8_t game3[4];
    float visTime;            // +36
    float invisTime;          // +40
    float waitTime;           // +44
    uint8_t game0[84 - 48];
    int32_t horz;             // +84
    float bboxScale;          // +88
    float flashTime;          // +92
    int32_t flashCount;       // +96
    float flashWidth;         // +100
    float flashFps;           // +104
    float shockSpeed;         // +108
    char tag[64];             // +112
    uint8_t game1[4];
    float timer;              // +180
    uint8_t state;            // +184: 1 up, 0 down
    uint8_t game2[3];
};
static_assert(offsetof(ForceFieldRecord, visTime) == 36);
static_assert(offsetof(ForceFieldRecord, timer) == 180 && sizeof(ForceFieldRecord) == 188);

struct FireRecord {           // 5
    uint32_t blockId;
    uint8_t game0[4];
    float color[4];           // +8
    float partSpeed;          // +24
    float partSize;           // +28
    float disperse;           // +32
    float bboxScale;          // +36
    int32_t maxParts;         // +40
    float height;             // +44
    float where[3];           // +48
};
static_assert(offsetof(FireRecord, height) == 44 && sizeof(FireRecord) == 60);

struct LevelExitRecord {      // 6
    uint32_t blockId;
    uint8_t game0[4];
    float partSize;           // +8
    int32_t maxParts;         // +12
    float partSpeed;          // +16
    float colorTop[4];        // +20
    float colorBottom[4];     // +36
    float spawnRot;           // +52
    int32_t alight;           // +56
    float where[3];           // +60
};
static_assert(offsetof(LevelExitRecord, alight) == 56 && sizeof(LevelExitRecord) == 72);

struct RestorePlatRecord {    // 7
    uint32_t blockId;
    float where[3];           // +4
    uint8_t game0[28 - 16];
    float fallSpeed;          // +28
    float elevateSpeed;       // +32
    float fallDist;           // +36
};
static_assert(offsetof(RestorePlatRecord, fallDist) == 36 && sizeof(RestorePlatRecord) == 40);

struct LiftRecord {           // 8
    uint32_t blockId;
    uint8_t game0[8];
    float moveSpeed;          // +12
    float stopTime;           // +16
    float waitTime;           // +20
    float dir;                // +24: 1 up (or right), -1 down (or left)
    int32_t horz;             // +28
    float where[3];           // +32
    float travelled;          // +44: from where it stood (the game's play)
    uint8_t game1[76 - 48];
    int32_t state;            // +76: 0 moving, 1 stopped
    float timer;              // +80
};
static_assert(offsetof(LiftRecord, state) == 76 && sizeof(LiftRecord) == 84);

struct NoteRecord {           // 11: the byte at +4 is what a save keeps
    uint32_t blockId;
    int32_t active;           // +4
    float where[3];           // +8
    uint8_t game0[68 - 20];
    char text[256];           // +68
    float scrPos[2];          // +324
    float scrSize[2];         // +332
    float tHint;              // +340
    float tHide;              // +344
    uint8_t game1[396 - 348];
    int32_t condition;        // +396
    uint8_t game2[4];
    float timeDelay;          // +404
};
static_assert(offsetof(NoteRecord, timeDelay) == 404 && sizeof(NoteRecord) == 408);

struct PipeRecord {           // 12
    uint32_t blockId;
    float where[3];           // +4
    uint8_t game0[24 - 16];
    int32_t length;           // +24
    int32_t alight;           // +28
};
static_assert(sizeof(PipeRecord) == 32);

// Ladders (13), chains (14) and airways down (15) share their first words.
struct ClimbRecord {
    uint32_t blockId;
    float where[3];           // +4
    int32_t length;           // +16
    int32_t alight;           // +20: chains only
    uint8_t game0[4];
    int32_t pieces;           // +28: ladders and chains
};
static_assert(offsetof(ClimbRecord, pieces) == 28 && sizeof(ClimbRecord) == 32);
constexpr uint32_t kAirwayRecordSize = 20;

struct TeleportRecord {       // 16
    uint32_t blockId;
    char name[64];            // +4
    char target[64];          // +68
    float where[3];           // +132
    uint8_t game0[180 - 144];
    float timeStart;          // +180
    float timeWork;           // +184
    float timePause;          // +188
};
static_assert(offsetof(TeleportRecord, timeStart) == 180 && sizeof(TeleportRecord) == 192);

struct AirflowRecord {        // 17
    uint32_t blockId;
    float where[3];           // +4
    uint8_t game0[48 - 16];
    int32_t ejectUp;          // +48
    uint8_t game1[4];
    int32_t ejectDown;        // +56
    float height;             // +60
    float speed;              // +64
    float timeStart;          // +68
    float timeUp;             // +72
    uint8_t game2[92 - 76];
    float timeUpPause;        // +92
    uint8_t game3[112 - 96];
    float timeDown;           // +112
    uint8_t game4[132 - 116];
    float timeDownPause;      // +132
};
static_assert(offsetof(AirflowRecord, timeDownPause) == 132 && sizeof(AirflowRecord) == 136);

#pragma pack(pop)

namespace CtrlBlocks {

// A key the game's parser reads into a record: {name, offset, type, count}. Types: 0 int32,
// 1 byte, 2 float, 3 floats (count of them), 4 text (63 letters and its end).
struct Key {
    const char* name;
    uint32_t offset;
    int32_t type;
    int32_t count;
};

struct Layout {
    uint32_t blockId;
    const char* name;
    uint32_t size;
    uint32_t whereOffset;    // the record's three floats of where it stands
    bool gridWalked;         // found by walking the cell grid, not placed at a cell
    bool touchable;          // the player's touch reaches it (entity +0x5B4 set)
    const Key* keys;
    int32_t keyCount;
};

// The 15 layouts, in block id order (1..8, 11..17).
constexpr int32_t kLayoutCount = 15;
const Layout* Layouts();
// The layout of a block id, or of a block name ("door_" and anything after it is a door);
// null when the game knows none.
const Layout* LayoutOf(uint32_t blockId);
const Layout* LayoutNamed(const char* name, size_t length);

}  // namespace CtrlBlocks

}  // namespace Standin
