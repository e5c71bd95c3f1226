// Ctrl ids: every ctrl placement of the loaded level numbered from 1, rooms in order and
// placements in array order, built again whenever the level stamp moved. A record made after
// the build gets the next number when it is first asked for; ids given while the level was
// being loaded keep their records once the load is over.
#pragma once

#include <cstdint>

#include "world/access/WorldRecords.h"

namespace CtrlIds {

struct Entry {
    uint32_t id;
    RoomBody* room;
    Placement* record;
};

// The record's id in that room (given one when it has none); 0 for a null record or room.
uint32_t IdOf(RoomBody* room, const Placement* record);
// The entry of the id, or null; an entry whose record left its room is dropped.
const Entry* Find(uint32_t id);
// Built again when the level stamp moved since the last build.
void RebuildIfStale();
void Forget(const Placement* record);
void Clear();

}  // namespace CtrlIds
