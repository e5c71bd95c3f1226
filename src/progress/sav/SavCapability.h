// The "sav" capability: the ProgressInterface table of the game's progress. Its install
// places the two pack detours and the save-slot half's save pair; its drop of one mod undoes
// the mod's pack changes and drops its blocks and slot handlers. Shutdown takes the hooks out
// and leaves the table filled, so a mod's late call still finds its operations.
#pragma once

#include "api/OxelHost.h"

namespace SavCapability {

// False, logged at ERROR, when the pack list or GamePacks_Write is not where it was
// expected; a detour that cannot be placed costs its feature only (WARN).
bool Install();
// A mod's unload: its pack changes undone (a kept state first takes the level's live
// state), its blocks dropped, then its slot handlers. Safe twice.
void DropMod(ModHandle& handle);
// At a mod's load, before its OxelInit: its kept pack states opened or closed.
void PutBackKept(ModHandle* handle);
// Shutdown: every detour of the capability taken out; the table stays.
void RemoveHooks();
// The hooks removed, both lists and the slot half forgotten, the table zeroed.
void Uninstall();

const ::ProgressInterface& Table();

}  // namespace SavCapability
