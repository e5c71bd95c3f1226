// The world interface's operations on a room's cells, boxes, light triangles, placements and
// room memory, with the first-change backups a mod's unload puts back.
#pragma once

#include "api/OxelHost.h"

struct ModHandle;

namespace RoomParts {

// Fills this part's slots of the table.
void FillSlots(::WorldInterface& table);
// A mod's unload: its light-triangle backups, then its box backups, then its cell backups.
void DropMod(ModHandle& handle);
// The world's uninstall: every backup forgotten without restoring anything.
void Forget();

}  // namespace RoomParts
