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

// The game's room body (10128 bytes); only the placements are filled in here.
struct RoomBody {
    int32_t tag;                  // +0x0000: 0x9999 in a built room
    char name[256];               // +0x0004
    uint8_t unknown0[0x2678 - 0x104];
    uint32_t placements;          // +0x2678: Placement** (the pointer array)
    int32_t placementCount;       // +0x267C
    uint8_t unknown1[10128 - 0x2680];
};
static_assert(offsetof(RoomBody, placements) == 0x2678);
static_assert(offsetof(RoomBody, placementCount) == 0x267C);
static_assert(sizeof(RoomBody) == 10128);

#pragma pack(pop)

namespace RoomObjects {

constexpr int32_t kBuiltRoomTag = 0x9999;

// Points the placement slot at Placement_Create; what was built is forgotten.
void SetUp(const GameImage& image);

// The game building the room's objects: a call of Room_BuildObjects' address.
void Build(const GameImage& image, RoomBody* room);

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
