// The "scores" capability: the ScoresInterface table over the game's score table. Its install
// places the ScoreSaver_Save detour and the kept scores' frame entry; a mod's drop undoes its
// changes for good, its kept entries first taking the values they have. Shutdown takes the
// detour out and leaves the table filled.
#pragma once

#include "api/OxelHost.h"

namespace ScoresCapability {

// False, logged at ERROR, when the table or ScoreSaver_Save has no address; a detour that
// cannot be placed costs the player's scores.dat the mods' entries (WARN).
bool Install();
// At a mod's load, before its OxelInit.
void PutBackKept(ModHandle* handle);
// A mod's unload; safe twice.
void DropMod(ModHandle& handle);
// Shutdown: the detour taken out; the table stays.
void RemoveHooks();
// Tests: the hook removed, the log and the queue forgotten, the table zeroed.
void Uninstall();

const ::ScoresInterface& Table();

}  // namespace ScoresCapability
