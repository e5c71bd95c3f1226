// The world interface's operations on room lights, one-frame lights, entity lights, statics
// and the room's textures, and the light picker the scene sort runs.
#pragma once

#include "api/OxelHost.h"

struct ModHandle;

namespace RoomLighting {

// Fills this part's slots of the table (AddLight only while the scene hook is placed).
void FillSlots(::WorldInterface& table);
// Takes Scene_AddLight and hooks Scene_SortObjects; false, with the WARN the install logs
// ("A light for one frame is not offered: ..."), when either is missing.
bool PlaceSceneHook();
void RemoveSceneHook();
// The three steps of a mod's unload, in the order the world's drop runs them.
void DropFrameLights(ModHandle& handle);
void DropStatics(ModHandle& handle);
void DropLights(ModHandle& handle);  // entity lights, then room lights
// The world's uninstall: the one-frame queue and every backup forgotten, nothing restored.
void Forget();

}  // namespace RoomLighting
