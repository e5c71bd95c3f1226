// The world table's operations on levels, rooms, groups, entities and level control, as the
// table's slots hold them. Room contents and lights have their own files (RoomParts.h,
// RoomLighting.h).
#pragma once

#include "api/OxelHost.h"

namespace WorldOps {

// Levels, rooms and groups (LevelReads.cpp).
int OXEL_CALL HasLevel(ModHandle* handle);
int OXEL_CALL GetLevel(ModHandle* handle, LevelRecord* out);
int OXEL_CALL GetRoomCount(ModHandle* handle);
int OXEL_CALL GetRoom(ModHandle* handle, int index, RoomRecord* out);
int OXEL_CALL FindRoom(ModHandle* handle, int number);
int OXEL_CALL GetCurrentRoom(ModHandle* handle);
int OXEL_CALL GetPreviousRoom(ModHandle* handle);
void OXEL_CALL GetLevelPair(ModHandle* handle, int* first, int* second);
int OXEL_CALL GetGroupSize(ModHandle* handle, int group);
int OXEL_CALL GetGroupRoom(ModHandle* handle, int place, int group);

// Entities (EntityReads.cpp).
int OXEL_CALL GetEntityCount(ModHandle* handle, int room);
int OXEL_CALL GetEntity(ModHandle* handle, int room, int n, EntityRecord* out);
int OXEL_CALL GetPlayerEntityIndex(ModHandle* handle);
int OXEL_CALL HideEntity(ModHandle* handle, int room, int n, int hide);
int OXEL_CALL IsEntityHidden(ModHandle* handle, int room, int n);

// Level control (LevelControl.cpp).
float OXEL_CALL GetBonusClock(ModHandle* handle);
int OXEL_CALL SetBonusClock(ModHandle* handle, float seconds);
float OXEL_CALL GetLevelTime(ModHandle* handle);
int OXEL_CALL SetLevelTime(ModHandle* handle, float seconds);
int OXEL_CALL CarryOver(ModHandle* handle, int side);
int OXEL_CALL GetLevelStats(ModHandle* handle, LevelStatsRecord* out);
int OXEL_CALL SetLevelStats(ModHandle* handle, const LevelStatsRecord* in);
int OXEL_CALL IsPaused(ModHandle* handle);
int OXEL_CALL SetPaused(ModHandle* handle, int paused);
int OXEL_CALL StartLevel(ModHandle* handle, const char* path);
int OXEL_CALL LeaveLevel(ModHandle* handle);

}  // namespace WorldOps

// The level requests StartLevel and LeaveLevel queue, run after the present.
namespace LevelRequests {
void StartPendingLevel();
void LeaveLevelNow();
void PollBonusClock();
// The world's uninstall: no request pending, the clock not seen running.
void Forget();
}  // namespace LevelRequests
