// The routine groups of the console and its variables, each defined in the file of the routines
// it offers and gathered by ConsoleArea.cpp.
#pragma once

#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

// GameConsoleWrite, Cmd_Register, Console_Execute and Console_FindCommand.
std::vector<Routine> ConsoleRoutines();
// Cvar_Find, Cvar_SetString, Cvar_SetFloat, Cvar_Add and Config_Write.
std::vector<Routine> CvarRoutines();

}  // namespace Standin
