// A room's objects as the game builds them: the room body with its placement array, the
// routine that walks it calling the placement slot once per placement, and the game's own
// placement routine, which keeps a record of every placement that reached it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Standin {

class GameImage;

#pragma pack(push, 1)

struct GameTexture;
struct RoomBox;
struct LightTriangle;
struct RoomStatic;
struct RoomSound;
struct RoomLight;
struct RoomMemory;

// A cell of a room's grid: its character (' ' the empty cell) and seven bytes of the game's.
struct RoomCell {
    uint8_t character;
    uint8_t game[7];
};
constexpr int32_t kRoomColumns = 40;
constexpr int32_t kRoomRows = 29;

// The game's room body (10128 bytes).
struct RoomBody {
    int32_t tag;                  // +0x0000: 0x9999 in a built room
    char name[256];               // +0x0004
    RoomCell cells[kRoomRows][kRoomColumns];  // +0x0104: row-major, (x, y) at y*320 + x*8
    uint8_t gameCells[0x10];
    void* models[3];              // +0x2554: the room's three models
    GameTexture* lightmap;        // +0x2560
    int32_t flag2564;             // +0x2564
    RoomBox* boxes;               // +0x2568
    int32_t boxCount;             // +0x256C
    LightTriangle* lightTriangles;  // +0x2570
    int32_t lightTriangleCount;   // +0x2574
    uint8_t game0[0x2660 - 0x2578];
    RoomStatic* statics;          // +0x2660: singly linked through node +0x5C
    RoomSound* sounds;            // +0x2664
    int32_t soundCount;           // +0x2668
    RoomLight* lights;            // +0x266C
    int32_t lightCount;           // +0x2670
    uint8_t flag2674;             // +0x2674
    uint8_t game1[3];
    uint32_t placements;          // +0x2678: Placement** (the pointer array)
    int32_t placementCount;       // +0x267C
    RoomMemory* memory;           // +0x2680
    GameTexture* floorTexture;    // +0x2684
    GameTexture* wallTexture;     // +0x2688
    char text[260];               // +0x268C
};
static_assert(offsetof(RoomBody, cells) == 0x104);
static_assert(offsetof(RoomBody, models) == 0x2554);
static_assert(offsetof(RoomBody, boxes) == 0x2568);
static_assert(offsetof(RoomBody, lightTriangles) == 0x2570);
static_assert(offsetof(RoomBody, statics) == 0x2660);
static_assert(offsetof(RoomBody, lights) == 0x266C);
static_assert(offsetof(RoomBody, placements) == 0x2678);
static_assert(offsetof(RoomBody, placementCount) == 0x267C);
static_assert(offsetof(RoomBody, memory) == 0x2680);
static_assert(offsetof(RoomBody, text) == 0x268C);
static_assert(sizeof(RoomBody) == 10128);

#pragma pack(pop)

namespace RoomObjects {

constexpr int32_t kBuiltRoomTag = 0x9999;

// Points the placement slot at Placement_Create; what was built is forgotten.
void SetUp(const GameImage& image);

// The game building the room's objects: a call of Room_BuildObjects' address.
void Build(const GameImage& image, RoomBody* room);
// One placement through the routine the placement slot holds now.
void Place(const GameImage& image, RoomBody* room, void* placement);

// One placement that reached the game's Placement_Create.
struct Created {
    const RoomBody* room;
    const void* placement;
    uint32_t kind;     // the placement's first word
    uint32_t object;   // what the routine answered: kObjectBase + its count of placements
};
constexpr uint32_t kObjectBase = 0x0B1E0000;
std::vector<Created> Calls();

// What each call of the slot answered Room_BuildObjects, in order.
std::vector<uint32_t> SlotAnswers();

void Reset();

}  // namespace RoomObjects

}  // namespace Standin
