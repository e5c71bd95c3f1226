/*
 * Calls three game routines through typed pointers that carry each one's calling convention. Every
 * call looks its routine up again and reports null or false when there is none. The Has checks let
 * a caller find out beforehand, as RemoveStaticNode does before it unlinks a node.
 */
#include "world/world/LightingGame.h"

#include "core/game/GameRoutine.h"

namespace LightingGame {

namespace {

using AppendRoutine = RoomLight*(__attribute__((thiscall)) *)(RoomBody* body, RoomLight** lights,
                                                              int32_t* count);
using AddRoutine = void(__attribute__((fastcall)) *)(RoomBody* body, uint32_t zero,
                                                      const RoomStatic* node, uint32_t option2,
                                                      uint32_t option1);
using DestroyRoutine = void(__attribute__((cdecl)) *)(RoomStatic* node);

}  // namespace

bool HasLightAppend() {
    return GameRoutineAt<AppendRoutine>(LightingAddresses::kLightAppend) != nullptr;
}
bool HasStaticAdd() {
    return GameRoutineAt<AddRoutine>(LightingAddresses::kStaticAdd) != nullptr;
}
bool HasStaticDestroy() {
    return GameRoutineAt<DestroyRoutine>(LightingAddresses::kStaticDestroy) != nullptr;
}

RoomLight* AppendLight(RoomBody* body) {
    const auto append = GameRoutineAt<AppendRoutine>(LightingAddresses::kLightAppend);
    if (append == nullptr) return nullptr;
    // The routine gets the addresses of the array pointer and count so it can change both; light
    // pointers taken earlier may no longer be valid.
    return append(body, &body->lights, &body->lightCount);
}

bool AddStatic(RoomBody* body, const RoomStatic& node, bool option2, bool option1) {
    const auto add = GameRoutineAt<AddRoutine>(LightingAddresses::kStaticAdd);
    if (add == nullptr) return false;
    // option2 goes before option1, and the 0 fills the second fastcall register.
    add(body, 0, &node, option2 ? 1 : 0, option1 ? 1 : 0);
    return true;
}

bool DestroyStatic(RoomStatic* node) {
    const auto destroy = GameRoutineAt<DestroyRoutine>(LightingAddresses::kStaticDestroy);
    if (destroy == nullptr) return false;
    destroy(node);
    return true;
}

}  // namespace LightingGame
