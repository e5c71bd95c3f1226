// The routine groups of the game's renderer and its text, each defined in the file of the
// routines it offers and gathered by RenderArea.cpp.
#pragma once

#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

// Render_Begin, Render_Present, Menu_DrawDecorations and Menu_FindFont.
std::vector<Routine> RenderRoutines();
// Font_Draw, Font_Measure and the game's 2-D phase.
std::vector<Routine> FontRoutines();

}  // namespace Standin
