// The game's routines for a room's lights and statics: growing the light array by one, adding
// a static at the head of the room's list and destroying an unlinked one. Like the game, they
// keep the use counts of what a static stands on: the add raises the model's and texture's,
// the destroy lowers them again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

#pragma pack(push, 1)

// A room's static (96 bytes), linked from the body's list head.
struct StaticNode {
    uint32_t flags;            // +0    bit 2 hidden
    uint32_t model;            // +4    GameModelRecord*; its count at +292
    uint32_t texture;          // +8    the game's texture record; its count at +300
    uint8_t unknown0[4];
    float matrix[16];          // +0x10
    uint8_t unknown1[8];
    uint8_t byte58;            // +0x58
    uint8_t unknown2[3];
    uint32_t next;             // +0x5C StaticNode*
};
static_assert(offsetof(StaticNode, matrix) == 0x10);
static_assert(offsetof(StaticNode, byte58) == 0x58);
static_assert(sizeof(StaticNode) == 96);

#pragma pack(pop)

// Where a room body keeps its statics and lights.
constexpr uint32_t kBodyStaticsOffset = 0x2660;
constexpr uint32_t kBodyLightsOffset = 0x266C;
constexpr uint32_t kBodyLightCountOffset = 0x2670;
constexpr uint32_t kRoomLightSize = 32;
// The source tags the game's room code gives its allocations.
constexpr const char* kRoomSource = "Room";
constexpr uint32_t kLightAppendLine = 412;
constexpr uint32_t kStaticAddLine = 233;

std::vector<Routine> LightingRoutines();

namespace RoomStatics {

// What one call of the add routine was handed.
struct Added {
    const void* body;
    uint32_t zero;       // EDX
    uint32_t option2;    // the first boolean
    uint32_t option1;    // the second
};
std::vector<Added> Adds();
uint32_t Destroys();
void Reset();

// A static node from the game's allocator, standing on that model and texture (either may be
// 0) with their counts raised, at the head of the body's list.
StaticNode* Place(void* body, uint32_t model, uint32_t texture);

}  // namespace RoomStatics

}  // namespace Standin
