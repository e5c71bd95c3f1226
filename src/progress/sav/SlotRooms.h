// A save slot's level section (GetSlotRoomThing to SetSlotRoomMemory): one placement's saved
// part or one room's memory line, read or patched in place in the slot file. The section has
// no table, so every offset is computed from the live level, which must be the one the slot
// was saved in.
#pragma once

#include "api/OxelHost.h"

namespace SlotRooms {

int OXEL_CALL GetSlotRoomThing(ModHandle* handle, int slot, int room, int record,
                               RoomThingRecord* out);
int OXEL_CALL SetSlotRoomThing(ModHandle* handle, int slot, int room, int record,
                               const RoomThingRecord* in);
int OXEL_CALL GetSlotRoomMemory(ModHandle* handle, int slot, int room, RoomMemoryRecord* out);
int OXEL_CALL SetSlotRoomMemory(ModHandle* handle, int slot, int room,
                                const RoomMemoryRecord* in);

}  // namespace SlotRooms
