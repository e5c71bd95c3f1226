// The scene's lights as the game lays them out: a room's light, as the level's rooms keep them
// and the scene takes them, and the scene's light part.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Standin {

#pragma pack(push, 1)

struct RoomLight {
    float colour[3];
    float value;        // +12
    float radius;       // +16
    float position[3];  // +20: x, y in the room plane, z
};
static_assert(sizeof(RoomLight) == 32);

// The scene's light part (from scene +0xFA0). The game's sort puts the current room's first
// 16 lights into the array and sets count; Scene_AddLight puts a light after them, at
// count + added, while fewer than 15 were added since the sort, and raises added only; so
// the room's lights keep their slots and count whatever was added. The scene shows
// count + added lights.
struct SceneLights {
    RoomLight lights[32];    // scene +0xFA0
    int32_t added;           // scene +0x13A0: lights added since the sort, at most 15
    int32_t count;           // scene +0x13A4: lights in the array
    uint8_t game0[0x14AC - 0x13A8];
    uint32_t readyA;         // scene +0x14AC: non-zero while lights may be added
    uint8_t game1[0x1500 - 0x14B0];
    uint32_t readyB;         // scene +0x1500
};
static_assert(offsetof(SceneLights, added) == 0x13A0 - 0xFA0);
static_assert(offsetof(SceneLights, count) == 0x13A4 - 0xFA0);
static_assert(offsetof(SceneLights, readyA) == 0x14AC - 0xFA0);
static_assert(offsetof(SceneLights, readyB) == 0x1500 - 0xFA0);

#pragma pack(pop)

constexpr uint32_t kSceneLightsOffset = 0xFA0;

}  // namespace Standin
