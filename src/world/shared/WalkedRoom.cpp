// Refused, not deferred: the operations answer what they made (an index, a ctrl id), which a
// deferred change could not name yet.
#include "world/shared/WalkedRoom.h"

#include "core/mods/ModError.h"
#include "world/access/World.h"

namespace WalkedRoom {

bool Refuse(ModHandle* handle, int32_t room) {
    if (!World::GameWalksPlacementsOf(room)) return false;
    ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                  "the game is building room %d from its placements; change them once the "
                  "room is up",
                  room);
    return true;
}

}  // namespace WalkedRoom
