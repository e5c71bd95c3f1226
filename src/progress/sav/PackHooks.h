// The detours of the game's GamePacks_Write and GamePacks_OpenLevel: packs.sav is written
// with the player's own open levels, never the mods' changes, and a level on the blocked
// list is never opened by the game.
#pragma once

namespace PackHooks {

// Each places its detour, or logs at WARN what is lost without it.
void PlaceWriteHook();
void PlaceOpenLevelHook();
// Both detours taken out; safe twice.
void Remove();

}  // namespace PackHooks
