// The game's sounds without an audio device: a sound manager, a finder over a few named sounds,
// a pool of voices, the play, play-at, stop and move routines, the music player's play and stop
// and a room's sound append. A voice ends by itself once its sound has played, so many game
// frames after it started, and the game hands it out again. Every call is written down with the tick it came in, so a test
// reads what was played, where, at what pitch and when, and which voices still play.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Standin {

class GameImage;

namespace Sound {

constexpr uint32_t kSoundTag = 0x534E4421;
constexpr uint32_t kVoiceTag = 0x564F4943;
constexpr int kVoices = 8;

// The game's sounds by name: "door", "bonus", "splash", "step".
struct GameSound {
    uint32_t tag;
    char name[28];
};

struct Voice {
    uint32_t tag;
    const GameSound* sound;
    float place[3];
    float pitch;
    int32_t flag;
    int32_t playing;
    uint32_t started;  // Game_FrameTick's count when it started
};

// How many game frames the named sound plays for (0 for a name the game does not know).
uint32_t FramesOf(const std::string& name);

struct Call {
    std::string what;   // "play", "play at", "stop", "move", "music", "music stop"
    std::string sound;  // the sound's name ("?" for a sound the game does not know), the music's
    float place[3] = {};
    float pitch = 0.0f;
    uint32_t tick = 0;  // Game_FrameTick's count when it came
    const void* voice = nullptr;
};
const std::vector<Call>& Calls();
// Values the stop or move routines were handed that are none of the game's voices.
uint32_t StrayVoices();
// Voices playing now (those whose sound has played end first), and those playing the named
// sound.
int Playing();
int Playing(const std::string& sound);
// The game's sound of that name, as its finder answers.
const GameSound* Find(const std::string& name);

// The manager and the finder in place, every voice silent, the calls forgotten.
void SetUp(const GameImage& image);

}  // namespace Sound

}  // namespace Standin
