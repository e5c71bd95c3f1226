// Stands in for the room lighting until its own file is merged; deleted then.
#include "world/world/RoomLighting.h"

namespace RoomLighting {

void FillSlots(::WorldInterface&) {}
bool PlaceSceneHook() { return false; }
void RemoveSceneHook() {}
void DropFrameLights(ModHandle&) {}
void DropStatics(ModHandle&) {}
void DropLights(ModHandle&) {}
void Forget() {}

}  // namespace RoomLighting
