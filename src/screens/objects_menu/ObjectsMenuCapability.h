// The objects_menu capability: the menu elements table mods receive (MenuInterface), its
// install from boot, the drop of one mod's subscriptions and the uninstall at shutdown.
#pragma once

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace ObjectsMenuCapability {

// Needs Menu_FindItemById and the three registry hooks; the click hook, the NEW GAME guard
// and the object-creation routines are optional (each logged at WARN when missing). True at
// once when installed before.
bool Install();
// Hooks removed, routines and registry forgotten, table zeroed.
void Uninstall();
// The mod's subscriptions go; what it built stays in the game's menus.
void DropMod(ModHandle* handle);
// Every subscription whose routine lies in the code, whichever mod made it.
void DropCode(const CodeRange& code);

const MenuInterface& Table();

}  // namespace ObjectsMenuCapability
