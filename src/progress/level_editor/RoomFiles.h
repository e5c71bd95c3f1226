// A maze cell's room read from a room file or written to one, at a mod's request, through the
// game's own room reader and saver (so the room file hooks take part as for the game's saves).
#pragma once

#include "api/OxelHost.h"

namespace RoomFiles {

int OXEL_CALL LoadRoom(ModHandle* handle, int x, int y, const char* path);
int OXEL_CALL WriteRoom(ModHandle* handle, int x, int y, const char* path, int flag);

}  // namespace RoomFiles
