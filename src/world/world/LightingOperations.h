// The lighting slots of the world table and what each part keeps per mod: room lights,
// entity lights, one-frame lights with the scene hook, the room's textures and statics.
#pragma once

#include "api/OxelHost.h"

struct ModHandle;

namespace RoomLights {
int OXEL_CALL GetRoomLightCount(ModHandle* handle, int room);
int OXEL_CALL GetRoomLight(ModHandle* handle, int room, int n, RoomLightRecord* out);
int OXEL_CALL SetRoomLight(ModHandle* handle, int room, int n, const RoomLightRecord* in);
int OXEL_CALL AddRoomLight(ModHandle* handle, int room, const RoomLightRecord* in);
// Puts back, in list order, what the mod changed; an added light's radius becomes 0 (the
// game's array cannot shrink). Backups of another level are dropped unapplied.
void Drop(ModHandle& handle);
void Forget();
}  // namespace RoomLights

namespace EntityLights {
int OXEL_CALL GetEntityLight(ModHandle* handle, int room, int n, EntityLightRecord* out);
int OXEL_CALL SetEntityLight(ModHandle* handle, int room, int n, const EntityLightRecord* in);
// Puts the light and its on flag back on each entity still in the current room.
void Drop(ModHandle& handle);
void Forget();
}  // namespace EntityLights

namespace FrameLights {
int OXEL_CALL AddLight(ModHandle* handle, const RoomLightRecord* in);
bool PlaceSceneHook();
void RemoveSceneHook();
bool SceneHooked();
void Drop(ModHandle& handle);
void Forget();
}  // namespace FrameLights

namespace RoomTextures {
GameTexture* OXEL_CALL GetLightmap(ModHandle* handle, int room);
GameTexture* OXEL_CALL GetWallTexture(ModHandle* handle, int room);
GameTexture* OXEL_CALL GetFloorTexture(ModHandle* handle, int room);
}  // namespace RoomTextures

namespace RoomStatics {
int OXEL_CALL GetStaticCount(ModHandle* handle, int room);
int OXEL_CALL GetStatic(ModHandle* handle, int room, int n, StaticRecord* out);
int OXEL_CALL SetStatic(ModHandle* handle, int room, int n, const StaticRecord* in);
int OXEL_CALL AddStatic(ModHandle* handle, int room, const StaticRecord* in);
int OXEL_CALL RemoveStatic(ModHandle* handle, int room, int n);
// Removes the statics the mod added and puts back the ones it changed, use counts kept.
void Drop(ModHandle& handle);
void Forget();
}  // namespace RoomStatics
