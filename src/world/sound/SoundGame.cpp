/*
 * Calls the game's own sound and music routines by address, looking each one up before it is used.
 * Finding, playing, stopping and moving sounds also need the sound manager to be up, while the
 * music calls and the room append do not ask for it. A call that cannot be made answers false or
 * null without entering the game. No state is kept here between calls.
 */
#include "world/sound/SoundGame.h"

#include <cstring>

#include "core/game/GameRoutine.h"
#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"
#include "graphics/shared/GraphicsGame.h"

namespace SoundGame {

namespace {

using FindRoutine = void*(__attribute__((cdecl)) *)(const char* name);
using PlayRoutine = void(__attribute__((cdecl)) *)(void* sound, uint32_t zero);
using PlayAtRoutine = void*(__attribute__((cdecl)) *)(void* sound, const float* place,
                                                      int32_t flag, float pitch, float volume);
using VoiceRoutine = void(__attribute__((cdecl)) *)(void* voice);
using MoveRoutine = void(__attribute__((cdecl)) *)(void* voice, const float* place);
using MusicRoutine = void(__attribute__((thiscall)) *)(void* music, const char* name, uint32_t a,
                                                       uint32_t b);
using StopMusicRoutine = void(__attribute__((cdecl)) *)();
using AppendRoutine = RoomSoundElement*(__attribute__((thiscall)) *)(int32_t* count,
                                                                     RoomSound** array,
                                                                     int32_t* countAgain);

// For a routine reached through a pointer stored in the game's data: the word at the address is
// read to find it. GameRoutineAt is given the routine's own address instead.
template <typename Routine>
Routine RoutineIn(uint32_t pointerAddress) {
    const auto* slot = reinterpret_cast<const uintptr_t*>(HostModule::GameAddress(pointerAddress));
    if (!Memory::IsCommitted(slot, sizeof *slot) || *slot == 0) return nullptr;
    return reinterpret_cast<Routine>(*slot);
}

// The manager is asked about on every call, so a sound call made after it has gone is refused.
template <typename Routine>
Routine WithManager(uint32_t address) {
    return ManagerUp() ? GameRoutineAt<Routine>(address) : nullptr;
}

}  // namespace

// Checks that the pointer's own word is mapped before reading it; the manager it points to is not
// probed.
bool ManagerUp() {
    const auto* pointer =
        reinterpret_cast<void* const*>(HostModule::GameAddress(kManagerPointerAddress));
    return Memory::IsCommitted(pointer, sizeof *pointer) && *pointer != nullptr;
}

// Covers the lookup by name and PlayAt only; the other routines are checked when they are called.
bool Located() {
    return ManagerUp() && RoutineIn<FindRoutine>(WorldAddresses::kSoundByName) != nullptr &&
           PlayAtMapped();
}

void* Find(const char* name) {
    const auto find = RoutineIn<FindRoutine>(WorldAddresses::kSoundByName);
    return find != nullptr && ManagerUp() ? find(name) : nullptr;
}

// True means the routine was called; it returns nothing that would tell whether the sound is
// heard.
bool Play(void* sound) {
    const auto play = WithManager<PlayRoutine>(kPlayAddress);
    if (play == nullptr) return false;
    play(sound, 0);
    return true;
}

bool PlayAtMapped() { return GameRoutineAt<PlayAtRoutine>(kPlayAtAddress) != nullptr; }

// The volume is always 1.0. Null means either that the call was not made or that the game returned
// no voice.
void* PlayAt(void* sound, const float place[3], int32_t flag, float pitch) {
    const auto play = WithManager<PlayAtRoutine>(kPlayAtAddress);
    return play != nullptr ? play(sound, place, flag, pitch, 1.0f) : nullptr;
}

bool Stop(void* voice) {
    const auto stop = WithManager<VoiceRoutine>(kStopAddress);
    if (stop == nullptr) return false;
    stop(voice);
    return true;
}

bool Move(void* voice, const float place[3]) {
    const auto move = WithManager<MoveRoutine>(kMoveAddress);
    if (move == nullptr) return false;
    move(voice, place);
    return true;
}

bool PlayMusic(const char* name, uint32_t a, uint32_t b) {
    const auto play = GameRoutineAt<MusicRoutine>(kPlayMusicAddress);
    void* music = reinterpret_cast<void*>(HostModule::GameAddress(GraphicsGame::kMusicPlayer));
    // The music player is the routine's this pointer, so its first record must be mapped before
    // the call.
    if (play == nullptr || !Memory::IsCommitted(music, GraphicsGame::kMusicRecordSize)) {
        return false;
    }
    play(music, name, a, b);
    return true;
}

bool StopMusic() {
    const auto stop = GameRoutineAt<StopMusicRoutine>(kStopMusicAddress);
    if (stop == nullptr) return false;
    stop();
    return true;
}

// Answers the name in the first record whose playing word is not 0, and null when none is playing
// or an unmapped record is met first. The name lies inside the game's record, so it can change
// under a caller that keeps the pointer.
const char* PlayingMusic() {
    const auto* records =
        reinterpret_cast<const uint8_t*>(HostModule::GameAddress(GraphicsGame::kMusicPlayer));
    for (uint32_t i = 0; i < GraphicsGame::kMusicRecordCount; ++i) {
        const uint8_t* record = records + i * GraphicsGame::kMusicRecordSize;
        if (!Memory::IsCommitted(record, GraphicsGame::kMusicRecordSize)) return nullptr;
        uint32_t playing = 0;
        std::memcpy(&playing, record + kMusicPlayingOffset, sizeof playing);
        if (playing != 0) return reinterpret_cast<const char*>(record + kMusicNameOffset);
    }
    return nullptr;
}

bool AppendMapped() { return GameRoutineAt<AppendRoutine>(kRoomAppendAddress) != nullptr; }

RoomSoundElement* AppendRoomSound(RoomBody& body) {
    const auto append = GameRoutineAt<AppendRoutine>(kRoomAppendAddress);
    if (append == nullptr) return nullptr;
    // The count's address goes in twice, as the this pointer and as the last argument. The array
    // pointer is passed by address too, so element pointers taken before this call must not be
    // used after it.
    return append(&body.soundCount, &body.sounds, &body.soundCount);
}

}  // namespace SoundGame
