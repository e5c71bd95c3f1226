// The ctrls of the current room (entities of type 4, numbered in list order) and the ctrl
// placements of a room (block ids 1..17 but bonus and monster, numbered in array order). Every
// node and record is checked readable before it is read.
#pragma once

#include <cstdint>
#include <vector>

#include "world/access/WorldRecords.h"

namespace CtrlWalk {

constexpr int32_t kCtrlType = 4;

// At most 400.
int32_t Count();
GameEntity* At(int32_t index);
// The ctrl's number, or -1 when the entity is not a ctrl of the current room.
int32_t IndexOf(const GameEntity* entity);
// The number of the first ctrl from start on (start below 0 counts as 0) that passes the test,
// in one walk; -1 when none does.
int32_t FindFrom(int32_t start, bool (*test)(const GameEntity& ctrl, const void* context),
                 const void* context);
// The entity's block record when its pointer is readable for 4 bytes, else null.
Placement* RecordOf(const GameEntity* entity);
// The ctrl of the current room standing on the record, or null.
GameEntity* StandingOn(const Placement* record);
// True when the entity is readable for the whole entity and of type 4.
bool IsCtrlEntity(const GameEntity* entity);

// The room of a room-taking operation: RoomBeingBuilt, else the index (negative: the current
// room), its body tagged as built; null when none. resolved gets the room's index (-1 for
// RoomBeingBuilt when it is not one of the level's).
RoomBody* Room(int32_t index, int32_t* resolved = nullptr);
// The body of the level's room at index (0 or more), tagged as built; else null.
RoomBody* BuiltRoomAt(int32_t index);
// The room's index among the level's rooms, or -1.
int32_t IndexOfRoom(const RoomBody* body);
bool IsCtrlClass(uint32_t placementClass);
int32_t PlacementCount(const RoomBody* body);
// The n-th ctrl placement, or null; its index in the room's array in arrayIndex when asked.
Placement* PlacementAt(const RoomBody* body, int32_t n, int32_t* arrayIndex = nullptr);
// Every ctrl placement of the room, in array order, appended to out.
void Placements(const RoomBody* body, std::vector<Placement*>& out);
// The record taken out of the room's placement array (later entries move down, the count
// drops by one); false when the body or the array cannot be read or does not hold it.
bool TakeOut(RoomBody* body, const Placement* record);
// Whether the room's placement array holds the record.
bool Holds(const RoomBody* body, const Placement* record);

}  // namespace CtrlWalk
