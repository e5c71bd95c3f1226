/* The sound capability: the game's sounds found by name and played, plainly or at a place with
 * a pitch (a voice the mod can move and stop), the sounds placed in a room read, changed and
 * added, and the game's music started, stopped and named. Every operation clears the last
 * error and sets it on failure.
 *
 * Voices a mod started are stopped when it unloads; a room's sounds are put back as they were
 * before the mod's first change to that room, in the level it changed them in. A negative room
 * names the current room. */
#ifndef OXEL_SOUND_H
#define OXEL_SOUND_H

/* One sound placed in a room: the game's sound, two floats and a value, passed on as the game
 * keeps them. */
typedef struct RoomSoundInfo {
    uint32_t size; /* 20 */
    void* sound;
    float a, b;
    uint32_t value;
} RoomSoundInfo;

typedef struct SoundInterface {
    uint32_t size; /* 52 */
    /* The game's sound of that name, or null. */
    void*(OXEL_CALL* Load)(ModHandle* handle, const char* name);
    int(OXEL_CALL* Play)(ModHandle* handle, void* sound);
    /* A voice playing the sound at the place (three floats), or null; the pitch must be above
     * 0. flag is passed to the game as 1 or 0. */
    void*(OXEL_CALL* PlayAt)(ModHandle* handle, void* sound, const float place[3], int flag,
                             float pitch);
    int(OXEL_CALL* Move)(ModHandle* handle, void* voice, const float place[3]);
    /* Only a voice a mod started through PlayAt that is still playing. */
    int(OXEL_CALL* Stop)(ModHandle* handle, void* voice);
    int(OXEL_CALL* GetRoomSoundCount)(ModHandle* handle, int room);
    int(OXEL_CALL* GetRoomSound)(ModHandle* handle, int room, int index, RoomSoundInfo* out);
    int(OXEL_CALL* SetRoomSound)(ModHandle* handle, int room, int index, const RoomSoundInfo* in);
    /* The new sound's index; 0 both for the first sound of a room that had none and on
     * failure: the last error tells them apart. */
    int(OXEL_CALL* AddRoomSound)(ModHandle* handle, int room, const RoomSoundInfo* in);
    int(OXEL_CALL* PlayMusic)(ModHandle* handle, const char* name, uint32_t a, uint32_t b);
    int(OXEL_CALL* StopMusic)(ModHandle* handle);
    /* The name of the music playing, or "". */
    const char*(OXEL_CALL* GetMusic)(ModHandle* handle);
} SoundInterface;

#if OXEL_CHECK_LAYOUT
OXEL_STATIC_ASSERT(sizeof(SoundInterface) == 52, "SoundInterface is 13 words");
OXEL_STATIC_ASSERT(offsetof(SoundInterface, GetMusic) == 48, "SoundInterface layout");
OXEL_STATIC_ASSERT(sizeof(RoomSoundInfo) == 20, "RoomSoundInfo layout");
#endif

#endif
