// Finding and playing the game's sounds, the voices mods start, and the music.
#include <cstring>
#include <string>
#include <string_view>

#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/text/ModText.h"
#include "graphics/shared/GraphicsGame.h"
#include "world/shared/ModPoint.h"
#include "world/sound/SoundGame.h"
#include "world/sound/SoundOperations.h"
#include "world/sound/SoundVoices.h"

namespace {

// The game's sound names live in 256-byte buffers.
constexpr size_t kMaxName = 255;

// The game reads a sound as its record: at least its first word must be there.
bool IsSound(const void* sound) { return Memory::IsCommitted(sound, sizeof(uint32_t)); }

}  // namespace

namespace SoundOps {

// The name is checked before the game is looked at, so a bad name sets its error even while the
// sound routines cannot be reached. When Located answers false, the mod gets null and this code
// sets no error. The pointer handed back on success is what Play and PlayAt take as their sound.
void* OXEL_CALL Load(ModHandle* handle, const char* name) {
    return Operation::Run("a mod's call of Load", handle, static_cast<void*>(nullptr),
                          LastError::Clear, [&]() -> void* {
        std::string_view text;
        if (ModText::Read(name, kMaxName, text) != ModText::Status::Read || text.empty()) {
            ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "Load was given no sound to look for");
            return nullptr;
        }
        if (!SoundGame::Located()) return nullptr;
        // Find takes a C string, while text is only a view with a length, so the name is copied
        // into a string that ends in a null.
        const std::string copy(text);
        void* sound = SoundGame::Find(copy.c_str());
        if (sound == nullptr) {
            ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "the game has no sound '%s'", copy.c_str());
        }
        return sound;
    });
}

int OXEL_CALL Play(ModHandle* handle, void* sound) {
    return Operation::Run("a mod's call of Play", handle, 0, LastError::Clear, [&]() -> int {
        // The committed check must come first: it keeps a pointer whose first word cannot be read
        // from ever reaching the game. An unreadable sound and a play that fails end in the same
        // error.
        if (!IsSound(sound) || !SoundGame::Play(sound)) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no such sound to play");
        }
        return 1;
    });
}

void* OXEL_CALL PlayAt(ModHandle* handle, void* sound, const float place[3], int flag,
                       float pitch) {
    return Operation::Register("a mod's call of PlayAt", handle, static_cast<void*>(nullptr),
                          LastError::Clear, [&]() -> void* {
        // Nothing the mod passed is at fault here, so null goes back without an error being set.
        // The arguments are looked at only once the game could play them.
        if (!SoundGame::ManagerUp() || !SoundGame::PlayAtMapped()) return nullptr;
        if (!IsSound(sound) || !ModPoint::Readable(place)) {
            ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                          "PlayAt needs a sound and a place to play it");
            return nullptr;
        }
        // Written as a negation so that a NaN is refused too: NaN > 0 is false, just as it is for
        // 0 and -1, while 0.5 goes through.
        if (!(pitch > 0.0f)) {
            ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "a pitch of %.3f never plays",
                          static_cast<double>(pitch));
            return nullptr;
        }
        float copy[3];
        std::memcpy(copy, place, sizeof copy);
        // The flag reaches the game as 0 or 1 only; a mod passing 8 or -1 gets 1.
        void* voice = SoundGame::PlayAt(sound, copy, flag != 0 ? 1 : 0, pitch);
        if (voice == nullptr) {
            ModError::Set(handle, OXEL_ERROR_REFUSED, "the game had no voice left to play it with");
            return nullptr;
        }
        // Kept before it is handed out: a mod that cannot be told of its voice never stops it,
        // so a voice not kept is stopped again at once.
        bool kept = false;
        Guard::Run("keeping a mod's voice", [&] {
            // Add can throw when the list cannot grow. The line after it is then skipped, so kept
            // stays false and the voice is stopped below.
            SoundVoices::Add(handle, voice);
            kept = true;
        });
        if (!kept) {
            SoundGame::Stop(voice);
            return nullptr;
        }
        return voice;
    });
}

int OXEL_CALL Move(ModHandle* handle, void* voice, const float place[3]) {
    return Operation::Run("a mod's call of Move", handle, 0, LastError::Clear, [&]() -> int {
        // Like Stop, only a voice a mod started: the game reads any other value as a voice.
        if (!SoundVoices::Listed(voice) || !ModPoint::Readable(place)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "Move needs a voice and a place to move it to");
        }
        float copy[3];
        std::memcpy(copy, place, sizeof copy);
        // A move that fails leaves the voice on the list, so the mod can still try to move or stop
        // it.
        if (!SoundGame::Move(voice, copy)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "Move needs a voice and a place to move it to");
        }
        return 1;
    });
}

// Listed compares the voice alone, not the mod that started it. It is asked first, so a value that
// is not on the list never gets to the game's stop routine.
int OXEL_CALL Stop(ModHandle* handle, void* voice) {
    return Operation::Run("a mod's call of Stop", handle, 0, LastError::Clear, [&]() -> int {
        if (!SoundVoices::Listed(voice) || !SoundGame::Stop(voice)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "there is no such voice to stop");
        }
        // Taken off only after the stop succeeded: a failed stop can be tried again, while a
        // second Stop after a good one finds nothing listed and is refused.
        SoundVoices::Remove(voice);
        return 1;
    });
}

int OXEL_CALL PlayMusic(ModHandle* handle, const char* name, uint32_t a, uint32_t b) {
    return Operation::Register("a mod's call of PlayMusic", handle, 0, LastError::Clear, [&]() -> int {
        std::string_view text;
        // A name that cannot be read or is empty answers 0 before the game is asked, and no error
        // is set here.
        if (ModText::Read(name, kMaxName, text) != ModText::Status::Read || text.empty()) {
            return 0;
        }
        const std::string copy(text);
        return SoundGame::PlayMusic(copy.c_str(), a, b) ? 1 : 0;
    });
}

int OXEL_CALL StopMusic(ModHandle* handle) {
    return Operation::Run("a mod's call of StopMusic", handle, 0, LastError::Clear,
                          []() -> int { return SoundGame::StopMusic() ? 1 : 0; });
}

// The text handed out belongs to one string shared by all callers. The next GetMusic call, from
// whichever mod, rewrites it, so a mod that wants to keep the name must copy it. With no music
// playing the name is empty, never null.
const char* OXEL_CALL GetMusic(ModHandle* handle) {
    return Operation::Run("a mod's call of GetMusic", handle, "", LastError::Clear,
                          []() -> const char* {
        // A copy: the game rewrites its record when the music changes.
        static std::string name;
        const char* playing = SoundGame::PlayingMusic();
        std::string_view text;
        // The name starts 13 bytes into the music record, so the read is bounded by what is left
        // of the record after that, less one byte for the ending null.
        name = playing != nullptr &&
                       ModText::ReadAtMost(playing, GraphicsGame::kMusicRecordSize -
                                                        SoundGame::kMusicNameOffset - 1,
                                           text) == ModText::Status::Read
                   ? std::string(text)
                   : std::string();
        return name.c_str();
    });
}

}  // namespace SoundOps
