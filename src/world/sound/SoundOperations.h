// The sound table's operations as its slots hold them: sounds, voices and music
// (SoundOperations.cpp), a room's sounds (RoomSounds.cpp).
#pragma once

#include "api/OxelHost.h"

namespace SoundOps {

void* OXEL_CALL Load(ModHandle* handle, const char* name);
int OXEL_CALL Play(ModHandle* handle, void* sound);
void* OXEL_CALL PlayAt(ModHandle* handle, void* sound, const float place[3], int flag,
                       float pitch);
int OXEL_CALL Move(ModHandle* handle, void* voice, const float place[3]);
int OXEL_CALL Stop(ModHandle* handle, void* voice);
int OXEL_CALL PlayMusic(ModHandle* handle, const char* name, uint32_t a, uint32_t b);
int OXEL_CALL StopMusic(ModHandle* handle);
const char* OXEL_CALL GetMusic(ModHandle* handle);

int OXEL_CALL GetRoomSoundCount(ModHandle* handle, int room);
int OXEL_CALL GetRoomSound(ModHandle* handle, int room, int index, RoomSoundInfo* out);
int OXEL_CALL SetRoomSound(ModHandle* handle, int room, int index, const RoomSoundInfo* in);
int OXEL_CALL AddRoomSound(ModHandle* handle, int room, const RoomSoundInfo* in);

}  // namespace SoundOps

namespace RoomSoundBackups {
// The owner's backups of the loaded level written back; those of another level dropped.
void Restore(const ModHandle* owner);
void Forget();
}  // namespace RoomSoundBackups
