// This part's slots of the world table and its share of the world's install, drop and
// uninstall.
#include "world/world/RoomLighting.h"

#include "world/world/LightingOperations.h"

namespace RoomLighting {

// Points the world table's light, texture and static slots at the parts that do the work, and
// passes hook placement, a mod's drop and the final forget on to them. No state is kept here.
// Drops are split into frame lights, statics and the remaining lights, so the caller decides the
// order between these three.
void FillSlots(::WorldInterface& table) {
    table.GetRoomLightCount = &RoomLights::GetRoomLightCount;
    table.GetRoomLight = &RoomLights::GetRoomLight;
    table.SetRoomLight = &RoomLights::SetRoomLight;
    table.AddRoomLight = &RoomLights::AddRoomLight;
    // SceneHooked is asked once, during the fill: a hook placed afterwards leaves this slot null
    // until FillSlots runs again.
    table.AddLight = FrameLights::SceneHooked() ? &FrameLights::AddLight : nullptr;
    table.GetEntityLight = &EntityLights::GetEntityLight;
    table.SetEntityLight = &EntityLights::SetEntityLight;
    table.GetLightmap = &RoomTextures::GetLightmap;
    table.GetWallTexture = &RoomTextures::GetWallTexture;
    table.GetFloorTexture = &RoomTextures::GetFloorTexture;
    table.GetStaticCount = &RoomStatics::GetStaticCount;
    table.GetStatic = &RoomStatics::GetStatic;
    table.SetStatic = &RoomStatics::SetStatic;
    table.AddStatic = &RoomStatics::AddStatic;
    table.RemoveStatic = &RoomStatics::RemoveStatic;
}

bool PlaceSceneHook() { return FrameLights::PlaceSceneHook(); }

void RemoveSceneHook() { FrameLights::RemoveSceneHook(); }

void DropFrameLights(ModHandle& handle) { FrameLights::Drop(handle); }

void DropStatics(ModHandle& handle) { RoomStatics::Drop(handle); }

void DropLights(ModHandle& handle) {
    EntityLights::Drop(handle);
    RoomLights::Drop(handle);
}

void Forget() {
    FrameLights::Forget();
    RoomStatics::Forget();
    EntityLights::Forget();
    RoomLights::Forget();
}

}  // namespace RoomLighting
