// The "inventory" capability: the InventoryInterface table through which mods read and change
// the player's inventory slots, give him up to 32, hear slots empty and the bonus chain
// change, and keep a slot's timer for themselves. Installed without game checks; what it
// changes in the game's code goes back with the mod that set the slot count.
#pragma once

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace InventoryCapability {

// The table and the two frame callbacks; always true.
bool Install();
// Shutdown: the slot count's code back to the game's (it is already, once every mod has
// unloaded), the Inventory_ClearSlot hook removed, every list forgotten. The table stays.
void Uninstall();
// A mod's unload: its timer claims and listeners, then the slot count when it set it.
void DropMod(ModHandle& handle);
// Every listener whose handler lies in the code.
void DropCode(const CodeRange& code);

const ::InventoryInterface& Table();

}  // namespace InventoryCapability
