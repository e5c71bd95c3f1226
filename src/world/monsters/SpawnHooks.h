// The game routines the monsters' spawning, kills and touches detour: Monster_SpawnPlacement,
// Monster_ParseSpawn, Monster_Kill and the six species' touch routines. Each is placed at
// install, at most once, and removed at the uninstall; a detour continues into the game's
// routine through Original*, which is null while its hook is not in place.
#pragma once

#include <cstdint>

#include "world/monsters/MonsterRecords.h"

namespace MonsterDetours {
__attribute__((cdecl, force_align_arg_pointer)) uint32_t SpawnPlacement(
    MonsterPlacement* placement);
__attribute__((cdecl, force_align_arg_pointer)) void ParseSpawn(void* room, uint32_t word,
                                                                void* block);
__attribute__((cdecl, force_align_arg_pointer)) int32_t Kill(GameEntity* entity);
}  // namespace MonsterDetours

namespace SpawnHooks {

using SpawnRoutine = uint32_t(__attribute__((cdecl)) *)(MonsterPlacement* placement);
using ParseRoutine = void(__attribute__((cdecl)) *)(void* room, uint32_t word, void* block);
using KillRoutine = int32_t(__attribute__((cdecl)) *)(GameEntity* entity);
using TouchRoutine = int32_t(__attribute__((cdecl)) *)(GameEntity* entity, GameEntity* toucher,
                                                       int32_t word);

// The six species touch rows, in the game's order.
constexpr int32_t kTouchRows = 6;
struct TouchRow {
    uint32_t routine;  // at the preferred base
    uint8_t expected[7];
    uint32_t length;
    const char* species;
};
const TouchRow& TouchRowAt(int32_t row);
// The row of that species (exact), or null.
const TouchRow* TouchRowOf(const char* species);

// Each logs what it loses when the routine opens otherwise or will not take the hook.
bool PlaceSpawnPlacement();
bool PlaceParseSpawn();
bool PlaceKill();
// All six, in order; the first that fails stops the rest (the earlier ones stay).
bool PlaceTouches();

bool SpawnPlaced();
bool ParsePlaced();
bool KillPlaced();
bool TouchesPlaced();

SpawnRoutine OriginalSpawn();
ParseRoutine OriginalParse();
KillRoutine OriginalKill();
TouchRoutine OriginalTouch(int32_t row);
// Monster_SpawnPlacement and Monster_Kill at their located addresses (0 when not located), so
// a call through them runs the detours.
uintptr_t SpawnAddress();
uintptr_t KillAddress();

void RemoveSpawnHooks();
void RemoveKindHooks();

}  // namespace SpawnHooks
