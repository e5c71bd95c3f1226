// The game's routines the lights and statics call at their fixed addresses: the room-light
// append, the static add and the static destroy. Each call is made only when the routine's
// address is mapped; what the game routine does inside is its own.
#pragma once

#include <cstdint>

#include "world/access/WorldRecords.h"

// Addresses at the preferred base; shifted by the host's load delta before use.
namespace LightingAddresses {
// thiscall: the body in ECX; the addresses of its light-array pointer and light count on the
// stack, removed by the routine; answers the new last light or null.
constexpr uint32_t kLightAppend = 0x4378D0;
// The body in ECX, 0 in EDX; a 96-byte node and two booleans on the stack, removed by the
// routine; a copy of the node goes in at the head of the room's list.
constexpr uint32_t kStaticAdd = 0x412CD0;
// cdecl: one unlinked node, removed by the caller.
constexpr uint32_t kStaticDestroy = 0x412A00;
}  // namespace LightingAddresses

namespace LightingGame {

bool HasLightAppend();
bool HasStaticAdd();
bool HasStaticDestroy();

// The new last light of the body's array, or null when the game would not grow it (or the
// routine is not mapped).
RoomLight* AppendLight(RoomBody* body);
// False when the routine is not mapped.
bool AddStatic(RoomBody* body, const RoomStatic& node, bool option2, bool option1);
bool DestroyStatic(RoomStatic* node);

}  // namespace LightingGame
