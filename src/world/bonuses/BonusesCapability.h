// The "bonuses" capability: the BonusesInterface table, its install, a mod's withdrawal and
// the teardown's two steps. The install places Bonus_OnTouch and Bonus_Spawn; the other two
// detours come when first needed. Before the loader goes, no entity of the game keeps a think
// or touch routine of the loader's.
#pragma once

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace BonusesCapability {

// After world (the level must be known). True even when hooks failed (logged).
bool Install();
// A mod's unload: its kind instances and kinds, its registry kinds, its take listeners, its
// pending definitions and its types. Safe twice and for a mod that did nothing here.
void DropMod(ModHandle& handle);
// Listeners and kinds whose routine lies in the code.
void DropCode(const CodeRange& code);
// The teardown's first step, while the world still knows the level: the entities running the
// loader's think or touch get the game's back or none.
void PutBackRoutines();
// The teardown's last step: the hooks removed, every list forgotten. The table stays.
void Uninstall();

const ::BonusesInterface& Table();

}  // namespace BonusesCapability
