// The console capability's table: mods print to the game's console, add commands its command
// line runs, run lines and open, close and fill its input line. Every command reaches the
// game as one handler, Dispatch, which looks the typed name up in the command map.
#pragma once

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace ConsoleCapability {

// Takes the console routines, fills the table, makes it known to the mods' records, joins
// RegisterPending to the frame-callback list and logs "Console interface installed"; false,
// with a WARN, when GameConsoleWrite, Cmd_Register or Console_Execute was not located.
bool Install();

// The table as mods receive it.
const ConsoleInterface& Table();

void OXEL_CALL Print(ModHandle* handle, int kind, const char* text);
int OXEL_CALL AddCommand(ModHandle* handle, const char* name, OxelCommandFunction fn,
                         void* user);
void OXEL_CALL RemoveCommand(ModHandle* handle, const char* name);
void OXEL_CALL Execute(ModHandle* handle, const char* line);
int OXEL_CALL IsOpen(ModHandle* handle);
void OXEL_CALL SetOpen(ModHandle* handle, int open);
void OXEL_CALL SetInputLine(ModHandle* handle, const char* text);

// The game's handler of every command the loader hands it: (argc, argv), C calling form.
__attribute__((cdecl)) void Dispatch(int argc, char** argv);

// Hands the name to the game's console unless it has been already; false while the name
// waits (no console yet) or when the game answers to it with a command of its own.
bool RegisterWithGame(const char* name);
// Takes a command the loader registered out of the game's table (unlinked, its blocks
// freed through the game's allocator); a name the game answered to on its own is only
// forgotten. The command map is not touched.
void RemoveFromGame(const char* name);
// The frame callback: every name of the command map handed to the game once it has a
// console.
void RegisterPending();

// A mod's unload: each of its commands taken out of the game and out of the map.
void DropMod(ModHandle* handle);
// Each command whose handler lies in the code, whichever mod added it, taken out of the game
// and out of the map.
void DropCode(const CodeRange& code);
// Shutdown: every command the loader handed to the game taken out again, the map and the
// names emptied, the table zeroed.
void Uninstall();

}  // namespace ConsoleCapability
