// The routine groups of the game's menus, each defined in the file of the routines it offers and
// gathered by MenusArea.cpp.
#pragma once

#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

// Menu_RegisterAll.
std::vector<Routine> MenuRoutines();
// Menu_Register, Menu_FindByMenuId, CBaseMenu_Construct, Menu_LoadFromScript,
// Menu_ParseScript and Menu_TakeClickResult.
std::vector<Routine> MenuObjectRoutines();
// Menu_EnterMenu, Menu_ShowBox, Menu_GoBack and Menu_CloseAll.
std::vector<Routine> MenuNavigationRoutines();
// Parser_CreateFromBuffer, Parser_Destroy, Parser_EnterBlock, Parser_NextBlock and
// Parser_LeaveBlock.
std::vector<Routine> ParserRoutines();

}  // namespace Standin
