// Taking a ctrl or a ctrl placement out of its room. The record leaves the room's array now;
// the game's free gets it once no ctrl of the current room stands on it any more.
#include "core/mods/Operation.h"
#include "world/access/World.h"
#include "world/ctrls/CtrlCall.h"
#include "world/ctrls/CtrlHolds.h"
#include "world/ctrls/CtrlIds.h"
#include "world/ctrls/CtrlOperations.h"
#include "world/ctrls/RemovedRecords.h"
#include "world/shared/WalkedRoom.h"

namespace CtrlOps {

namespace {

// Removes a ctrl together with its record, or a placement that has no ctrl yet. Both ways take the
// record out of the room's array, forget its id and pass it to RemovedRecords, which keeps it
// until it can be freed. A placement in the current room with a ctrl standing on it goes through
// RemoveCtrl, so another mod's hold protects it there too. Refusals come before the first change.
int RemoveCtrl(ModHandle* handle, GameEntity* entity, int index) {
    if (const CtrlHolds::Hold* hold = CtrlHolds::Of(entity)) {
        if (hold->owner != handle) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "another mod is holding ctrl %d",
                                 index);
        }
        CtrlHolds::HandBack(handle, entity);
    }
    Placement* record = CtrlWalk::RecordOf(entity);
    // Only the call that really took the record out may queue it. A second Remove of the same ctrl
    // no longer finds it in the array, so the record is not queued twice.
    if (record != nullptr &&
        CtrlWalk::TakeOut(World::RoomBodyAt(World::CurrentRoomIndex()), record)) {
        CtrlIds::Forget(record);
        RemovedRecords::Add(entity, record);
    }
    entity->taken = 1;
    return 1;
}

}  // namespace

int OXEL_CALL Remove(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of Remove", handle, 0, LastError::Clear, [&]() -> int {
        GameEntity* entity = CtrlCall::Ctrl(handle, index, "there is no ctrl %d to take away");
        if (entity == nullptr || WalkedRoom::Refuse(handle, -1)) return 0;
        return RemoveCtrl(handle, entity, index);
    });
}

int OXEL_CALL RemovePlacement(ModHandle* handle, int room, int index) {
    return Operation::Run("a mod's call of RemovePlacement", handle, 0, LastError::Clear,
                          [&]() -> int {
        int32_t resolved = -1;
        RoomBody* body = CtrlWalk::Room(room, &resolved);
        Placement* record = CtrlWalk::PlacementAt(body, index);
        if (record == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "room %d holds no placement %d",
                                 room, index);
        }
        if (WalkedRoom::Refuse(handle, room)) return 0;
        // A room being built outside the level resolves to -1, which must not pass for a current
        // room that is -1 as well.
        if (resolved >= 0 && resolved == World::CurrentRoomIndex()) {
            if (GameEntity* entity = CtrlWalk::StandingOn(record)) {
                return RemoveCtrl(handle, entity, CtrlWalk::IndexOf(entity));
            }
        }
        if (!CtrlWalk::TakeOut(body, record)) return 0;
        CtrlIds::Forget(record);
        RemovedRecords::Add(nullptr, record);
        return 1;
    });
}

}  // namespace CtrlOps
