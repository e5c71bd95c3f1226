// Level and room files: the loader's level writer and room rewrite through the game's own C
// runtime, SaveLevel, and the handlers of level writes, room writes and room reads. Its four
// detours are placed by the capability's install in its order.
#pragma once

#include "api/OxelHost.h"

struct ModHandle;

namespace EditorFiles {

// OnRoomLoaded, OnLevelWrite, SaveLevel and OnRoomWrite.
void FillSlots(LevelEditorInterface& table);
// Each logs its own WARN when its hook (or pair) is not placed.
void PlaceRoomSaveHooks();  // RoomEdit_SaveRoomFile and NameBuffer_Assign, both or neither
void PlaceRoomLoadHook();
void PlaceLevelSaveHook();
// A mod's unload; safe twice.
void DropMod(ModHandle& handle);
void RemoveHooks();
// The pending room write forgotten.
void Forget();

}  // namespace EditorFiles
