#include "world/access/LevelDetours.h"

#include "core/crash/Guard.h"
#include "world/access/LevelEvents.h"
#include "world/access/World.h"

namespace {

using LevelLoad = uint8_t(__attribute__((thiscall)) *)(void* level, uint32_t argument);
using ActivateRoom = int32_t(__attribute__((thiscall)) *)(void* level, uint32_t first,
                                                          uint32_t second);

LevelLoad gameLoad = nullptr;
void* gameFree = nullptr;
ActivateRoom gameActivateRoom = nullptr;

constexpr int32_t kNoRoom = -1;

void FireWithoutRoom(int32_t kind) { World::FireLevelEvent(kind, kNoRoom, 0, kNoRoom, -1, -1); }

// Called by the Level_Free thunk with both argument registers saved: kind 1 while the level is
// still whole, then the stamp; answers where the thunk goes on.
__attribute__((used, cdecl, force_align_arg_pointer)) void* EnterLevelFree() asm(
    "vestrel_enter_level_free");
void* EnterLevelFree() {
    Guard::Run("the level's free event", [] {
        if (World::HasLevel()) FireWithoutRoom(OXEL_LEVEL_FREED);
    });
    World::RaiseLevelStamp();
    return gameFree;
}

}  // namespace

namespace World {

void SetLevelRoutines(void* load, void* free, void* activateRoom) {
    gameLoad = reinterpret_cast<LevelLoad>(load);
    gameFree = free;
    gameActivateRoom = reinterpret_cast<ActivateRoom>(activateRoom);
}

// Game code does not keep the stack aligned the way this compiler expects.
__attribute__((thiscall, force_align_arg_pointer)) uint8_t LevelLoadDetour(void* level,
                                                                           uint32_t argument) {
    EnterRoomActivation();
    SetLevelLoading(true);
    const uint8_t loaded = gameLoad != nullptr ? gameLoad(level, argument) : 0;
    SetLevelLoading(false);
    LeaveRoomActivation();
    // Whatever the load did, what was cached under the level before is stale now.
    RaiseLevelStamp();
    Guard::Run("the level's load event", [] {
        if (HasLevel()) FireWithoutRoom(OXEL_LEVEL_LOADED);
    });
    return loaded;
}

// ECX and EDX saved around the call, then a jump, not a call: the game's routine returns
// straight to the game and removes what it removes, with EAX as it leaves it.
__attribute__((naked)) void LevelFreeDetour() {
    asm("pushl %ecx\n\t"
        "pushl %edx\n\t"
        "call vestrel_enter_level_free\n\t"
        "popl %edx\n\t"
        "popl %ecx\n\t"
        "jmp *%eax\n\t");
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t ActivateRoomDetour(void* level,
                                                                              uint32_t first,
                                                                              uint32_t second) {
    EnterRoomActivation();
    const int32_t result =
        gameActivateRoom != nullptr ? gameActivateRoom(level, first, second) : 0;
    LeaveRoomActivation();
    if (result == 0) return result;
    Guard::Run("the room's activation event", [] {
        const GameLevel* game = Level();
        if (game == nullptr) return;
        FireLevelEvent(OXEL_ROOM_ACTIVATED, EntryIndex(game->currentRoom), game->value944,
                       EntryIndex(game->previousRoom), game->value93C, game->value940);
    });
    return result;
}

}  // namespace World
