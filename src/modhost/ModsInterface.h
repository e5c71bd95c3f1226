// The mods table every mod gets: the installed mods by their index in load order, each with
// its record, capabilities, failure and switch, and the queue that makes a switch take
// effect on the next frame. The operations live in Mods, since ModsInterface is the table's
// own name.
#pragma once

#include "api/OxelHost.h"

namespace Mods {

// Makes the table known to the mods' records; the first record built fills it.
bool Provide();

// The table as mods receive it (its size word 0 until the first record was built).
const ModsInterface& Table();

int OXEL_CALL GetModCount(ModHandle* handle);
int OXEL_CALL GetModInfo(ModHandle* handle, int index, ModInfo* info);
const char* OXEL_CALL GetModCapability(ModHandle* handle, int index, int capability);
const char* OXEL_CALL GetModFailure(ModHandle* handle, int index);
int OXEL_CALL SetModEnabled(ModHandle* handle, int index, int on);
int OXEL_CALL AnyModPending(ModHandle* handle);
int OXEL_CALL QueueModReload(ModHandle* handle, int index);

}  // namespace Mods
