// Mods hearing bonuses being taken (through the Bonus_OnTouch detour, where the first
// non-zero answer decides) and spawned (through the Bonus_Spawn detour, where a zero answer
// vetoes), and the spawn detour's hand-over of placements that name a mod's kind.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

struct ModHandle;

namespace BonusListeners {

// The listener's id in its list (from 1), 0 when it could not be kept.
uint32_t AddTake(ModHandle* owner, BonusTakeFunction fn, void* user);
uint32_t AddSpawn(ModHandle* owner, BonusSpawnFunction fn, void* user);
// Release functions of the two lists.
void OXEL_CALL RemoveTake(uint32_t id);
void OXEL_CALL RemoveSpawn(uint32_t id);

void DropTakes(const ModHandle* owner);
void DropCode(const CodeRange& code);
void Forget();

}  // namespace BonusListeners
