// The level control routines: each a jump into a C++ body of the routine's own calling form.
// The room change and Level_PlayFile go on through the level routines at their addresses, so
// the loader's detours on those run as they do for the game's own calls.
#include "LevelControlRoutines.h"

#include <cstring>

#include "Level.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/world/WorldArea.h"

namespace Standin {

namespace {

// Answers the game's calls for pausing, room changes, level starts and exits, and records what it
// was asked so tests can read it back. SetUp binds the image and clears the records first; until
// then the routines that need an image do nothing with the level. A room change takes two calls:
// EntryPoint works out where the player comes in, and RoomChange moves the level and then writes
// that position to him.
const GameImage* bound = nullptr;
bool paused = false;
std::vector<std::string> played;
std::vector<std::string> exits;
std::vector<float> entryPoint;

// The player's position sits right after the word the entry point is given.
constexpr uint32_t kPositionAfterWord = 4;
// Byte offsets into raw records, used because RoomChange gets the run as plain bytes.
constexpr uint32_t kPlayerPositionOffset = 0x124;
constexpr uint32_t kRunPlayerOffset = 4;
// Where the carried player comes in: just inside the edge opposite the side left.
constexpr float kEdgeX = 1.95f;
constexpr float kEdgeY = 1.40f;
// What the game hands its return to the menus.
constexpr uint32_t kMenuReturnDatum = 7;

__attribute__((cdecl, force_align_arg_pointer)) uint8_t PauseQuery() { return paused ? 1 : 0; }

__attribute__((cdecl, force_align_arg_pointer)) void PauseSwitch(int32_t on) { paused = on != 0; }

__attribute__((cdecl, force_align_arg_pointer)) void EntryPoint(float* vector,
                                                                const uint8_t* playerWord,
                                                                int32_t side) {
    float position[3];
    std::memcpy(position, playerWord + kPositionAfterWord, sizeof position);
    // Side 1 sets x to -1.95 and keeps y and z; side 3 sets y to -1.40 and keeps x and z. Any
    // other side than 1 to 4 passes the position through unchanged.
    switch (side) {
        case 1: position[0] = -kEdgeX; break;
        case 2: position[0] = kEdgeX; break;
        case 3: position[1] = -kEdgeY; break;
        case 4: position[1] = kEdgeY; break;
        default: break;
    }
    std::memcpy(vector, position, sizeof position);
    entryPoint.assign(position, position + 3);
}

__attribute__((thiscall, force_align_arg_pointer)) void RoomChange(uint8_t* run,
                                                                   const float* vector,
                                                                   int32_t dx, int32_t dy) {
    uint32_t player = 0;
    std::memcpy(&player, run + kRunPlayerOffset, sizeof player);
    float position[3];
    // The vector is copied before the move, so nothing the move changes can alter it.
    std::memcpy(position, vector, sizeof position);
    // When the move fails the player stays where he is. When it succeeds the position is written
    // afterwards, so it replaces the x of 1.8 or -1.8 that Enter may have given him.
    if (bound == nullptr || Level::ActivateRoom(*bound, dx, dy) == 0 || player == 0) return;
    std::memcpy(reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(player)) +
                    kPlayerPositionOffset,
                position, sizeof position);
}

// The unnamed argument takes up the second register of the fastcall form, so the path is read from
// the stack.
__attribute__((fastcall, force_align_arg_pointer)) uint8_t LevelCheck(const void* list,
                                                                      uint32_t, const char* path) {
    if (bound == nullptr || list != bound->At<void>(kLevelListAddress)) return 0;
    for (const char* known : LevelControl::kKnownLevels) {
        // The whole path must match, including case and slashes.
        if (std::strcmp(known, path) == 0) return 1;
    }
    return 0;
}

__attribute__((cdecl, force_align_arg_pointer)) void PlayFile(const char* path, uint32_t) {
    // Noted before anything is loaded, so the path is recorded even when no image is bound or the
    // load fails.
    played.emplace_back(path);
    if (bound == nullptr) return;
    // The old level has to go first, because Build refuses a level that still has rooms.
    if (Level::Loaded(*bound)) Level::Free(*bound);
    Level::Load(*bound, path);
}

// The run ends: the game lets its level go.
__attribute__((fastcall, force_align_arg_pointer)) void RunEnd(const uint8_t* run, uint32_t) {
    // The record passed in decides only the text; a loaded level is freed in either case.
    exits.push_back(bound != nullptr && run == bound->At<uint8_t>(kGameRunAddress)
                        ? "end run"
                        : "end run of another record");
    if (bound != nullptr && Level::Loaded(*bound)) Level::Free(*bound);
}

__attribute__((fastcall, force_align_arg_pointer)) void DialogClose(const uint8_t* dialog,
                                                                    uint32_t) {
    // The dialog is compared by address and never read, so a wrong pointer is recorded rather than
    // followed.
    exits.push_back(bound != nullptr && dialog == bound->At<uint8_t>(kCurrentDialogAddress)
                        ? "close dialog"
                        : "close another dialog");
}

__attribute__((fastcall, force_align_arg_pointer)) void MenuReturn(const void* manager, uint32_t,
                                                                   uint32_t datum, uint32_t) {
    // The image holds a pointer to the manager at this address, so the word stored there is
    // compared, not the address itself.
    const bool ours = bound != nullptr &&
                      manager == reinterpret_cast<const void*>(static_cast<uintptr_t>(
                                     *bound->At<uint32_t>(kMenuManagerAddress)));
    // A datum of 7 on the right manager is recorded as "return to menu 7".
    exits.push_back((ours ? "return to menu " : "return through another manager ") +
                    std::to_string(datum));
}

}  // namespace

// Pairs each body with the address it answers at. The bodies must keep the calling form their
// callers use, or arguments and stack would no longer agree.
std::vector<Routine> LevelControlRoutines() {
    return {JumpRoutine("the pause query", kPauseQueryAddress, &PauseQuery),
            JumpRoutine("the pause switch", kPauseSwitchAddress, &PauseSwitch),
            JumpRoutine("the carry-over's entry point", kEntryPointAddress, &EntryPoint),
            JumpRoutine("the room change", kRoomChangeAddress, &RoomChange),
            JumpRoutine("the level check", kLevelCheckAddress, &LevelCheck),
            JumpRoutine("Level_PlayFile", kLevelPlayFileAddress, &PlayFile),
            JumpRoutine("the run's end", kRunEndAddress, &RunEnd),
            JumpRoutine("the dialog close", kDialogCloseAddress, &DialogClose),
            JumpRoutine("the return to the menus", kMenuReturnAddress, &MenuReturn)};
}

namespace LevelControl {

void SetUp(const GameImage& image) {
    // Only the address is kept, so the image must outlive the calls made through these routines.
    bound = &image;
    paused = false;
    played.clear();
    exits.clear();
    entryPoint.clear();
    *image.At<uint32_t>(kExitHandlerPointerAddress) = 0;
    *image.At<uint32_t>(kMenuReturnDatumAddress) = kMenuReturnDatum;
}

bool Paused() { return paused; }

std::vector<std::string> PlayedFiles() { return played; }

std::vector<std::string> ExitCalls() { return exits; }

// Empty until EntryPoint has run since the last SetUp, then three values.
std::vector<float> LastEntryPoint() { return entryPoint; }

}  // namespace LevelControl

}  // namespace Standin
