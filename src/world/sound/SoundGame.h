// The game's sound manager and music player and the routines the sound interface calls, at
// their fixed addresses. Each call answers false or null when what it needs is not mapped or
// the manager is not there; nothing here sets a mod's error.
#pragma once

#include <cstdint>

#include "world/access/WorldRecords.h"

namespace SoundGame {

// Addresses at the preferred base.
constexpr uint32_t kManagerPointerAddress = 0x67A5F0;
constexpr uint32_t kPlayAddress = 0x402C60;
constexpr uint32_t kPlayAtAddress = 0x402C80;
constexpr uint32_t kStopAddress = 0x402CE0;
constexpr uint32_t kMoveAddress = 0x402D00;
constexpr uint32_t kPlayMusicAddress = 0x4028C0;
constexpr uint32_t kStopMusicAddress = 0x402620;
constexpr uint32_t kRoomAppendAddress = 0x412E90;

constexpr uint32_t kMusicPlayingOffset = 272;
constexpr uint32_t kMusicNameOffset = 13;
// A room's sound count outside 1..kMaxRoomSounds counts as none.
constexpr int32_t kMaxRoomSounds = 4095;

// A room's sound as the game keeps it (RoomBody +0x2664 holds the array).
struct RoomSoundElement {
    uint32_t sound;
    float a, b;
    uint32_t value;
};
static_assert(sizeof(RoomSoundElement) == 16, "a room sound");

// What install asks for: the manager there, the finder and the play-at routine mapped.
bool Located();
bool ManagerUp();

void* Find(const char* name);
bool Play(void* sound);
bool PlayAtMapped();
void* PlayAt(void* sound, const float place[3], int32_t flag, float pitch);
bool Stop(void* voice);
bool Move(void* voice, const float place[3]);
bool PlayMusic(const char* name, uint32_t a, uint32_t b);
bool StopMusic();
// The name of the first music record playing, or null.
const char* PlayingMusic();

bool AppendMapped();
// The room's sound array grown by one through the game; the new element or null.
RoomSoundElement* AppendRoomSound(RoomBody& body);

}  // namespace SoundGame
