// The detour of the game's Config_Write: for the time of the game's write every variable and
// key binding a mod changed holds the player's value again, so Morvanth.cfg gets the
// player's values and never a mod's; right after it the mods' values are back.
#pragma once

#include <string>

namespace ConfigWriteHook {

// Places the detour on Config_Write (its first 5 bytes must be 53 56 57 8B D9). False with
// the reason when the routine is not there or the hook was refused.
bool Install(std::string& reason);
bool Installed();
// Removes the detour; nothing when not placed.
void Uninstall();

}  // namespace ConfigWriteHook
