// The room file rewrite: while the game saves a room and some mod has a room-write handler,
// the room and its path wait as the pending write, and once the game's saver has written and
// closed its file the loader's text replaces it, once a save.
#pragma once

#include <string>

namespace RoomSave {

void PlaceHooks();  // RoomEdit_SaveRoomFile and NameBuffer_Assign, both or neither
void RemoveHooks();
// The pending write dropped.
void Forget();

}  // namespace RoomSave
