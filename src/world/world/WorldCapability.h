// The "world" capability: the WorldInterface table through which mods read and change the
// loaded level, its rooms and the current room's entities, and ask for level starts and exits.
// Its install hooks the game's three level routines (their detours raise the level stamp and
// fire the level events); its uninstall removes them again, so none of them outlives the
// loader's teardown.
#pragma once

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace WorldCapability {

// After render (the after-present list must exist). False, with what was placed taken out
// again, when the level or one of the three level routines cannot be had.
bool Install();
// The hooks removed, every list and backup forgotten (nothing restored: the mods' drops did
// that), the table zeroed.
void Uninstall();
// A mod's unload: its subscriptions, one-frame lights, room part backups, statics, then its
// entity and room lights. Safe twice and for a mod that did nothing here.
void DropMod(ModHandle& handle);
// Every level subscription whose handler lies in the code.
void DropCode(const CodeRange& code);

const ::WorldInterface& Table();

}  // namespace WorldCapability
