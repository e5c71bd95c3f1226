// A record made while a room file was read during a level load carries the stamp from before
// the load finished; it still belongs to the loaded level when its room is one of that level's
// and still holds it.
#include "world/ctrls/MadeRecords.h"

#include <algorithm>
#include <vector>

#include "core/mods/KindRegistry.h"
#include "world/access/World.h"
#include "world/ctrls/CtrlIds.h"
#include "world/ctrls/CtrlWalk.h"
#include "world/ctrls/RemovedRecords.h"

namespace {

struct Made {
    ModHandle* owner;
    RoomBody* room;
    Placement* record;
    uint32_t stamp;
    bool whileReading;  // made by a kind hearing a room-file block
};

std::vector<Made> made;

bool OfLoadedLevel(const Made& entry) {
    const uint32_t stamp = World::LevelStamp();
    if (entry.stamp == stamp) return true;
    return entry.whileReading && entry.stamp + 1 == stamp &&
           CtrlWalk::IndexOfRoom(entry.room) >= 0 && CtrlWalk::Holds(entry.room, entry.record);
}

void TakeOut(const Made& entry) {
    GameEntity* standing = World::RoomBodyAt(World::CurrentRoomIndex()) == entry.room
                               ? CtrlWalk::StandingOn(entry.record)
                               : nullptr;
    // A record no longer in its room was removed already and waits among the removed ones.
    if (!CtrlWalk::TakeOut(entry.room, entry.record)) return;
    if (standing != nullptr) standing->taken = 1;
    CtrlIds::Forget(entry.record);
    KindRegistry::RemoveBorrows(entry.record);
    RemovedRecords::Add(standing, entry.record);
}

}  // namespace

namespace MadeRecords {

void Enter(ModHandle* owner, RoomBody* room, Placement* record) {
    made.push_back(
        Made{owner, room, record, World::LevelStamp(), World::RoomBeingBuilt() != nullptr});
}

void Withdraw(const ModHandle* owner) {
    std::vector<Made> owned;
    for (const Made& entry : made) {
        if (entry.owner == owner) owned.push_back(entry);
    }
    made.erase(std::remove_if(made.begin(), made.end(),
                              [owner](const Made& entry) { return entry.owner == owner; }),
               made.end());
    for (const Made& entry : owned) {
        if (OfLoadedLevel(entry)) TakeOut(entry);
    }
}

void ForgetRecord(const Placement* record) {
    made.erase(std::remove_if(made.begin(), made.end(),
                              [record](const Made& entry) { return entry.record == record; }),
               made.end());
}

void Forget() { std::vector<Made>().swap(made); }

}  // namespace MadeRecords
