// The routine groups of the game's window, keys, bindings and cursor, each defined in the file
// of the routines it offers and gathered by InputArea.cpp.
#pragma once

#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

// Cursor_Get, Cursor_Set and Cursor_Hide.
std::vector<Routine> CursorRoutines();
// Input_Unbind, Input_BindCvar and Input_BindCommand (KeyBindings.h).
std::vector<Routine> BindingRoutines();

}  // namespace Standin
