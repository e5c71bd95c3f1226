// The room view, the status lines and the brush palette drawn by the loader in place of the
// game's RoomEdit_Draw, at the places the editor's parts give.
#pragma once

namespace RoomEditDraw {

// Logs its WARN when not placed.
void Place();
void Remove();

}  // namespace RoomEditDraw
