// The five detours of the menu elements interface: the game's parse, load and registration
// of a menu keep the element registry current, the click detour tells mods what was clicked
// and hands the menu navigation's pending steps to the game, and the NEW GAME guard drops a
// click that landed on nothing before the game's routine falls over it.
#pragma once

#include <string>

namespace MenuHooks {

// Menu_ParseScript, Menu_LoadFromScript and Menu_Register, in that order; false (logged at
// ERROR, the hooks placed so far left for Remove) when one of them cannot be placed.
bool PlaceRegistryHooks();
// Menu_TakeClickResult; false with the reason logged at WARN.
bool PlaceClickHook();
// The NEW GAME click routine; false with the WARN line and its reason.
bool PlaceNewGameGuard();

// Every hook taken out and the last parsed menu forgotten.
void Remove();

}  // namespace MenuHooks
