// The box_menu capability's table: mods add menus to the game's menu manager (empty, or
// built by the game from a script) and move through the menus. A step asked for while a menu
// is up waits for the game to take the top menu's click result, which the objects_menu click
// detour hands over through the two hand-off steps here; it lapses after 500 ms. Game thread
// only.
#pragma once

#include "api/OxelHost.h"
#include "screens/shared/menus/GameMenuManager.h"

namespace BoxMenuCapability {

// Boot: every routine located, the table filled and published. False (WARN) otherwise.
bool Install();
// Shutdown: the registered menus forgotten (the mods went before), the menus retired on the
// way destroyed where the game no longer holds them, the routines cleared, the table zeroed.
void Uninstall();
const struct MenuNavigationInterface& Table();

int OXEL_CALL RegisterMenu(ModHandle* handle, const char* name);
int OXEL_CALL RegisterMenuFromScript(ModHandle* handle, const char* name, const char* path);
int OXEL_CALL MenuExists(ModHandle* handle, const char* name);
const char* OXEL_CALL CurrentMenuName(ModHandle* handle);
const char* OXEL_CALL CurrentBoxName(ModHandle* handle);
int OXEL_CALL EnterMenu(ModHandle* handle, const char* name);
void OXEL_CALL Back(ModHandle* handle);
int OXEL_CALL ShowBox(ModHandle* handle, const char* name);
void OXEL_CALL CloseAll(ModHandle* handle);

// The click detour, around the mods' click subscribers: Begin clears the pending menu, box
// and back and marks the dispatch, End clears the mark.
void BeginClickDispatch();
void EndClickDispatch();
// After the subscribers of a click ran: a pending menu or box, else a pending back, goes into
// the result. True when something was handed over.
bool HandOffAfterClick(const void* menu, GameClickResult* result);
// The game took the result of a menu on which nothing was clicked: when that menu is the
// top one, a back request or pending step of at most 500 ms goes into the result.
void HandOffWhenNothingClicked(const void* menu, GameClickResult* result);

}  // namespace BoxMenuCapability
