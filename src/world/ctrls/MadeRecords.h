// The block records a mod had the game make (by block text, as records of its kind, or to
// borrow): each with the room it went into and the level it was made in. When the mod unloads
// in that level its records leave the room again; records of an earlier level are the game's.
#pragma once

#include <cstdint>

#include "world/access/WorldRecords.h"

struct ModHandle;

namespace MadeRecords {

// May throw std::bad_alloc; nothing kept then.
void Enter(ModHandle* owner, RoomBody* room, Placement* record);
// The mod's records of the loaded level taken out of their rooms (the ctrl standing on one in
// the current room marked taken) and handed to the removed records to be freed; all of its
// entries forgotten.
void Withdraw(const ModHandle* owner);
// A record about to be freed.
void ForgetRecord(const Placement* record);
void Forget();

}  // namespace MadeRecords
