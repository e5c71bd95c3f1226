// The room grid and the maze: the edited room's cells, the maze's size and selected cell,
// making, deleting, emptying, loading and writing rooms, growing the maze, and the
// room-created handlers. Its three detours (row growth, a room's placing, CRoomEdit's
// constructor) are placed by the capability's install in its order.
#pragma once

#include "api/OxelHost.h"

struct ModHandle;

namespace EditorGrid {

// The grid and maze rows: GetCell, SetCell, GridSize, OnRoomCreated, MazeSize to WriteRoom,
// and EmptyRoom.
void FillSlots(LevelEditorInterface& table);
// Each logs its own WARN when its hook is not placed.
void PlaceGrowRowsHook();
void PlaceRoomMadeHooks();  // the room placing routine, then CRoomEdit's constructor
// Code 3 for an operation that would free or replace the room at x, y while it is being made
// or read (EditedRoom::Handed); answers 0.
int RefuseHanded(ModHandle* handle, int x, int y);
// Whether the room placing routine is detoured.
bool RoomPlacingHooked();
// A mod's unload; safe twice.
void DropMod(ModHandle& handle);
void RemoveHooks();
// The just-made room and the pending cell forgotten.
void Forget();

}  // namespace EditorGrid
