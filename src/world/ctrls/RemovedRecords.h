// Block records taken out of a room, waiting for their ctrl to leave the current room before
// the game's free routine gets them. Whatever the loader keeps about a record (ids, holds,
// saved properties, made records) is forgotten before the record is freed, never after.
#pragma once

#include "world/access/WorldRecords.h"

namespace RemovedRecords {

// The ctrl standing on the record (null for none) and the record.
void Add(GameEntity* entity, Placement* record);
// The frame's step: records whose ctrl left are forgotten and freed.
void FreeLeft();
// Shutdown: forgotten without freeing.
void Clear();

}  // namespace RemovedRecords
