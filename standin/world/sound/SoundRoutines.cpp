// The sound routines (Sound.h). The loader only calls them, so each is a jump to its body; a
// value handed in as a sound or a voice is looked at as the game would look at it, and one
// that is none is written down rather than followed.
#include <cstdio>
#include <cstring>

#include "standin/world/level/LevelRecords.h"
#include "Sound.h"
#include "standin/stage/FrameTicks.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/world/WorldArea.h"
#include "standin/memory/Allocator.h"

namespace Standin {

namespace {

using Sound::Call;
using Sound::GameSound;
using Sound::Voice;

constexpr const char* kRoomSource = "Room";
constexpr uint32_t kSoundAppendLine = 512;
// Layout of a music player's record: the name has bytes 13 to 271, room for 258 characters and the
// terminator, and the playing word takes the last four of the 276 bytes.
constexpr uint32_t kMusicPlayingOffset = 272;
constexpr uint32_t kMusicNameOffset = 13;
constexpr uint32_t kMusicRecordSize = 276;

const GameSound kSounds[] = {{Sound::kSoundTag, "door"},
                             {Sound::kSoundTag, "bonus"},
                             {Sound::kSoundTag, "splash"},
                             {Sound::kSoundTag, "step"},
                             // The bonuses' own: taken, used, and a chain growing.
                             {Sound::kSoundTag, "take"},
                             {Sound::kSoundTag, "use"},
                             {Sound::kSoundTag, "chain"}};
// How long each plays, in game frames, in the order above.
constexpr uint32_t kFrames[] = {90, 40, 120, 6, 40, 30, 60};
// Catches a sound added to one list only. It cannot see a wrong order, so a new sound must take
// the same position in both.
static_assert(sizeof kFrames / sizeof kFrames[0] == sizeof kSounds / sizeof kSounds[0]);

// What the routines share between calls. The image is only pointed to, so it has to stay alive
// while the routines are in use.
struct Kept {
    const GameImage* image = nullptr;
    Voice voices[Sound::kVoices] = {};
    std::vector<Call> calls;
    uint32_t strays = 0;
    uint32_t manager = 0x4D414E47;  // what the manager pointer names
};

Kept& State() {
    static Kept kept;
    return kept;
}

// Compares addresses and never reads through the pointer, so a stray value can be tested here. A
// copy of a known sound does not count as one.
bool IsSound(const GameSound* sound) {
    for (const GameSound& known : kSounds) {
        if (&known == sound) return true;
    }
    return false;
}

// An unknown sound lasts 0 frames, so a voice started with one ends at the next EndPlayed.
uint32_t FramesOf(const GameSound* sound) {
    for (size_t i = 0; i < sizeof kSounds / sizeof kSounds[0]; ++i) {
        if (&kSounds[i] == sound) return kFrames[i];
    }
    return 0;
}

// Voices whose sound has played to its end fall silent, free for the next play.
void EndPlayed() {
    const uint32_t now = FrameTicks::Total();
    for (Voice& voice : State().voices) {
        // The unsigned difference stays right when the tick count wraps. A "step" (6 frames)
        // started at tick 10 still plays at 15 and ends at 16. Nothing runs this by itself:
        // PlayAtBody and both Playing functions call it before they look at the voices.
        if (voice.playing != 0 && now - voice.started >= FramesOf(voice.sound)) voice.playing = 0;
    }
}

// Matches by address alone, playing or not, so a voice that has already ended is still accepted.
// Other values, null included, are counted as strays.
Voice* AsVoice(const void* voice) {
    for (Voice& v : State().voices) {
        if (&v == voice) return &v;
    }
    ++State().strays;
    return nullptr;
}

void Note(const char* what, const GameSound* sound, const float* place, float pitch,
          const void* voice) {
    Call call;
    call.what = what;
    // The name is read only once the sound is known to be one of the table's, as the pointer comes
    // from the caller.
    call.sound = IsSound(sound) ? sound->name : "?";
    if (place != nullptr) std::memcpy(call.place, place, sizeof call.place);
    call.pitch = pitch;
    call.tick = FrameTicks::Total();
    call.voice = voice;
    State().calls.push_back(call);
}

// The realigning attribute, here and on the other bodies, is for callers that keep the stack
// aligned to only four bytes, where code built for 16 could fault.
__attribute__((cdecl, force_align_arg_pointer)) const GameSound* FindBody(const char* name) {
    for (const GameSound& sound : kSounds) {
        if (std::strcmp(sound.name, name) == 0) return &sound;
    }
    return nullptr;
}

// Takes no voice, so a sound played this way shows up in Calls but not in Playing.
__attribute__((cdecl, force_align_arg_pointer)) void PlayBody(const GameSound* sound, uint32_t) {
    Note("play", sound, nullptr, 1.0f, nullptr);
}

__attribute__((cdecl, force_align_arg_pointer)) Voice* PlayAtBody(const GameSound* sound,
                                                                  const float* place,
                                                                  int32_t flag, float pitch,
                                                                  float) {
    // Voices whose time is up must be released first, or the search below would find the pool full
    // too early.
    EndPlayed();
    for (Voice& voice : State().voices) {
        if (voice.playing != 0) continue;
        // The first silent slot is overwritten whole. Its address is the caller's handle, so an
        // old handle to a reused slot means the newer sound.
        voice = Voice{Sound::kVoiceTag, sound, {place[0], place[1], place[2]}, pitch, flag, 1,
                      FrameTicks::Total()};
        Note("play at", sound, place, pitch, &voice);
        return &voice;
    }
    // With all eight voices busy the caller gets null, and no call is written down.
    return nullptr;
}

__attribute__((cdecl, force_align_arg_pointer)) void StopBody(void* voice) {
    Voice* v = AsVoice(voice);
    if (v == nullptr) return;
    v->playing = 0;
    // A stop is noted even when the voice had already ended, with the sound and place it last had.
    Note("stop", v->sound, v->place, v->pitch, v);
}

__attribute__((cdecl, force_align_arg_pointer)) void MoveBody(void* voice, const float* place) {
    Voice* v = AsVoice(voice);
    if (v == nullptr) return;
    // Only the place changes: pitch, start tick and playing state stay, so a move does not prolong
    // the sound.
    std::memcpy(v->place, place, sizeof v->place);
    Note("move", v->sound, place, v->pitch, v);
}

__attribute__((thiscall, force_align_arg_pointer)) void PlayMusicBody(uint8_t* music,
                                                                      const char* name,
                                                                      uint32_t, uint32_t) {
    // A longer name is cut to fit and still terminated, so it cannot run into the playing word.
    // The call noted below keeps the full name.
    std::snprintf(reinterpret_cast<char*>(music + kMusicNameOffset),
                  kMusicPlayingOffset - kMusicNameOffset, "%s", name);
    *reinterpret_cast<uint32_t*>(music + kMusicPlayingOffset) = 1;
    Call call;
    call.what = "music";
    call.sound = name;
    call.tick = FrameTicks::Total();
    State().calls.push_back(call);
}

__attribute__((cdecl, force_align_arg_pointer)) void StopMusicBody() {
    if (State().image == nullptr) return;
    // Two records lie back to back, so the words cleared are at 272 and 548 bytes from the first.
    // Before SetUp there is no image to write to, and the stop is not noted either.
    for (uint32_t i = 0; i < 2; ++i) {
        *State().image->At<uint32_t>(kMusicPlayerAddress + i * kMusicRecordSize +
                                     kMusicPlayingOffset) = 0;
    }
    Call call;
    call.what = "music stop";
    call.tick = FrameTicks::Total();
    State().calls.push_back(call);
}

__attribute__((thiscall, force_align_arg_pointer)) RoomSound* AppendBody(int32_t* count,
                                                                         RoomSound** sounds,
                                                                         int32_t*) {
    // Room for one more entry: with two sounds in the list, size covers three and the new one goes
    // to index 2.
    const uint32_t size = static_cast<uint32_t>(*count + 1) * sizeof(RoomSound);
    // The raw block is asked for with the tracking header on top, while CompleteRealloc is told
    // the size of the entries alone.
    auto* grown = static_cast<RoomSound*>(Allocator::CompleteRealloc(
        Allocator::RawAlloc(size + sizeof(TrackedBlockHeader)), *sounds, size, kRoomSource,
        kSoundAppendLine));
    // On failure the room's count and array pointer are left as they were.
    if (grown == nullptr) return nullptr;
    RoomSound* last = grown + *count;
    *last = RoomSound{};
    *sounds = grown;
    // Raised last, because the size and the new entry's index are both worked out from the old
    // count.
    ++*count;
    return last;
}

}  // namespace

// Pairs each game address with its body. A body's calling convention and parameters have to match
// what the game's callers pass, unused parameters included.
std::vector<Routine> SoundRoutines() {
    return {JumpRoutine("Sound_Find", kSoundFinderAddress, &FindBody),
            JumpRoutine("Sound_Play", kSoundPlayAddress, &PlayBody),
            JumpRoutine("Sound_PlayAt", kSoundPlayAtAddress, &PlayAtBody),
            JumpRoutine("Sound_Stop", kSoundStopAddress, &StopBody),
            JumpRoutine("Sound_Move", kSoundMoveAddress, &MoveBody),
            JumpRoutine("Music_Play", kMusicPlayAddress, &PlayMusicBody),
            JumpRoutine("Music_Stop", kMusicStopAddress, &StopMusicBody),
            JumpRoutine("Room_AppendSound", kRoomSoundAppendAddress, &AppendBody)};
}

namespace Sound {

const std::vector<Call>& Calls() { return State().calls; }
uint32_t StrayVoices() { return State().strays; }

// The qualifier reaches the pointer version, which this overload hides. An unknown name becomes
// null there and gives 0.
uint32_t FramesOf(const std::string& name) { return Standin::FramesOf(FindBody(name.c_str())); }

int Playing() {
    EndPlayed();
    int playing = 0;
    for (const Voice& voice : State().voices) playing += voice.playing != 0 ? 1 : 0;
    return playing;
}

int Playing(const std::string& sound) {
    EndPlayed();
    int playing = 0;
    for (const Voice& voice : State().voices) {
        // IsSound comes before the name is read, since PlayAtBody stores whatever sound pointer it
        // was handed.
        playing += voice.playing != 0 && IsSound(voice.sound) && sound == voice.sound->name;
    }
    return playing;
}

const GameSound* Find(const std::string& name) { return FindBody(name.c_str()); }

void SetUp(const GameImage& image) {
    // The reset also clears the image pointer, so that is set afterwards. The record is static,
    // which keeps the manager's address the same from one SetUp to the next.
    State() = Kept{};
    State().image = &image;
    *image.At<uint32_t>(kSoundManagerPointerAddress) =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&State().manager));
    *image.At<uint32_t>(kSoundFinderPointerAddress) =
        static_cast<uint32_t>(image.Address(kSoundFinderAddress));
}

}  // namespace Sound

}  // namespace Standin
