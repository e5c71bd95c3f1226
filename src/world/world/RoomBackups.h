// First-change backups of a room's boxes, light triangles and cell grid: one per mod, room and
// level, taken before the mod's first change and put back when it unloads. A backup belongs to
// the level it was taken in (World::LevelStamp): in another level it is dropped unapplied, and
// a restore never sets a count past what the array it lands in holds.
#pragma once

#include <cstdint>

#include "world/world/RoomArrays.h"

struct ModHandle;

namespace RoomBackups {

// Taken by every change of that array or grid, after its checks and before it writes. room is
// the index as resolved (-1 only for the room being built). A later change by the same mod of
// the same room in the same level keeps the first backup; another mod takes its own.
void TakeArray(RoomArray array, ModHandle* owner, int32_t room, const RoomBody& body);
void TakeCells(ModHandle* owner, int32_t room, const RoomBody& body);

// The mod's unload: its light-triangle backups, then its box backups, then its cell backups,
// each removed once handled.
void Restore(const ModHandle* owner);
// The world's uninstall: every backup forgotten, nothing restored.
void Forget();

}  // namespace RoomBackups
