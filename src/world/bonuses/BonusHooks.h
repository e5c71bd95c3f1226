// The four game routines the bonuses detour, each placed at most once per try and removed by
// the shutdown. A detour continues into the game's routine through Original*, which answers
// null while its hook is not in place (the detour then has nothing to call on).
#pragma once

#include <cstdint>

#include "world/bonuses/BonusRecords.h"

// The detours, each in the file of what it serves; the game calls them in its own forms.
namespace BonusDetours {
__attribute__((cdecl, force_align_arg_pointer)) int32_t OnTouch(GameEntity* bonus,
                                                                GameEntity* toucher);
__attribute__((cdecl, force_align_arg_pointer)) uint32_t Spawn(BonusPlacement* placement);
__attribute__((cdecl, force_align_arg_pointer)) BonusType* FindByResId(const char* id);
__attribute__((cdecl, force_align_arg_pointer)) void FreeResources();
}  // namespace BonusDetours

namespace BonusHooks {

using OnTouchRoutine = int32_t(__attribute__((cdecl)) *)(GameEntity* bonus, GameEntity* toucher);
using SpawnRoutine = uint32_t(__attribute__((cdecl)) *)(BonusPlacement* placement);
using FindRoutine = BonusType*(__attribute__((cdecl)) *)(const char* id);
using FreeRoutine = void(__attribute__((cdecl)) *)();

// Bonus_OnTouch (a signature row): nothing logged when it was not located; ERROR when it opens
// otherwise or will not take the hook.
bool PlaceOnTouch();
// Bonus_Spawn, at install and again on demand while it is not in place.
bool PlaceSpawn();
// BonusRes_FindByResId, when the first kind is registered (tried once).
bool PlaceFindByResId();
// Bonuses_FreeResources, before the first type is added (tried once).
bool PlaceFreeResources();

bool OnTouchPlaced();
bool SpawnPlaced();

OnTouchRoutine OriginalOnTouch();
SpawnRoutine OriginalSpawn();
FindRoutine OriginalFindByResId();
FreeRoutine OriginalFreeResources();

// Every hook out, the tries forgotten.
void RemoveAll();

}  // namespace BonusHooks
