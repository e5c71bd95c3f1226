// The sound table, the capability's install, drop and uninstall.
#include "world/sound/SoundCapability.h"

#include <cstddef>

#include "core/log/Log.h"
#include "core/mods/ModApi.h"
#include "world/sound/SoundGame.h"
#include "world/sound/SoundOperations.h"
#include "world/sound/SoundVoices.h"

namespace {

::SoundInterface table{};

// 4 bytes of size word and 12 routine pointers of 4 bytes each make 52; a new entry in the table
// has to raise this number and be filled in below.
constexpr uint32_t kTableSize = 52;
static_assert(sizeof(::SoundInterface) == kTableSize, "the sound table's size word");

void FillTable() {
    table.size = kTableSize;
    table.Load = &SoundOps::Load;
    table.Play = &SoundOps::Play;
    table.PlayAt = &SoundOps::PlayAt;
    table.Move = &SoundOps::Move;
    table.Stop = &SoundOps::Stop;
    table.GetRoomSoundCount = &SoundOps::GetRoomSoundCount;
    table.GetRoomSound = &SoundOps::GetRoomSound;
    table.SetRoomSound = &SoundOps::SetRoomSound;
    table.AddRoomSound = &SoundOps::AddRoomSound;
    table.PlayMusic = &SoundOps::PlayMusic;
    table.StopMusic = &SoundOps::StopMusic;
    table.GetMusic = &SoundOps::GetMusic;
}

// Fits SoundGame::Stop to the callback DropMod hands over, dropping its answer: a voice that
// cannot be stopped is passed over.
void StopVoice(void* voice) { SoundGame::Stop(voice); }

}  // namespace

namespace SoundCapability {

bool Install() {
    if (!SoundGame::Located()) {
        Log::Write(LogLevel::Warn,
                   "The sound manager was not located, so the sound interface is not offered");
        return false;
    }
    // Filled before its address is handed out, so a mod never finds a half-filled table.
    FillTable();
    ModApi::SetTable(offsetof(OxelHost, sound), &table);
    Log::Write(LogLevel::Info, "Sound interface installed");
    return true;
}

// The table is zeroed in place, so a pointer to it taken earlier now sees a size of 0 and null
// routines.
void Uninstall() {
    SoundVoices::Forget();
    RoomSoundBackups::Forget();
    table = ::SoundInterface{};
}

void DropMod(ModHandle& handle) {
    SoundVoices::DropMod(&handle, &StopVoice);
    RoomSoundBackups::Restore(&handle);
}

const ::SoundInterface& Table() { return table; }

}  // namespace SoundCapability
