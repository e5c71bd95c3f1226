// What the maze's detours offer the rest of the editor.
#pragma once

#include <cstdint>

#include "progress/level_editor/EditorGame.h"

namespace MazeHooks {

// The game's room placing through its trampoline, so no room-created handler hears it; 0
// when the routine is not detoured.
uint32_t PlaceUnheard(EditorGame::CRoomEdit* room, int32_t x, int32_t y);

}  // namespace MazeHooks
