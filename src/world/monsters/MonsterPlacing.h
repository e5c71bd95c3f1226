// Monsters a mod places: a monster placement built as the game's room reader would, copied
// into the room through the game's own copier and adder, and spawned at once when the room is
// the current one; taking placements out again; switching a monster to another species' way of
// moving.
#pragma once

#include <cstdint>
#include <functional>

#include "api/OxelHost.h"
#include "world/monsters/MonsterRecords.h"

namespace MonsterPlacing {

// The fields every placement the loader makes shares: class 10, the name, the cell's centre
// at z 0.2, level, tag, live and byte +148. False for a cell outside the room.
bool StartPlacement(const MonsterPlaceInfo& info, const char* name, MonsterPlacement& placement);
// Copies the record with the game's copier, hands the copy to made, adds it to the room
// (negative: the current one) and spawns it through Monster_SpawnPlacement when the room is
// the current one. Null when the room, the copier, the adder or the copy is missing.
MonsterPlacement* CopyIntoRoom(int32_t room, const MonsterPlacement& placement,
                               const std::function<void(MonsterPlacement*)>& made);

// Spawn, Place and PlaceInRoom: 1 when a monster of the game type was placed.
int PlaceOfType(int32_t room, const MonsterPlaceInfo& info);
// 1 when monster placement index of the room was live and is not any more.
int Unplace(int32_t room, int32_t index);
// The room's live monster placement taken out (through Monster_Kill when it has a monster).
int RemovePlaced(int32_t room, int32_t index);
// 1 when living monster index now moves like the species.
int SetMovement(int32_t index, const char* species);

}  // namespace MonsterPlacing
