// The save pair of detours and the guarded calls of the game's save routines.
#include "progress/sav/SaveGame.h"

#include <cstring>
#include <string>

#include "core/crash/Guard.h"
#include "core/crash/GuardedCall.h"
#include "core/game/GameRoutine.h"
#include "core/game/HostModule.h"
#include "core/hooks/Hook.h"
#include "core/log/Log.h"
#include "progress/sav/SaveSection.h"
#include "progress/sav/SlotFiles.h"

namespace SaveGame {

namespace {

using WriteRoutine = uint8_t(__attribute__((cdecl))*)(const char* path, const char* title);
using ReadRoutine = uint8_t(__attribute__((cdecl))*)(const char* path);
using HeaderRoutine = int32_t(__attribute__((cdecl))*)(const char* path, uint8_t* header);

// PUSH EBP / LEA EBP,[ESP-0x774]: both routines open their frame alike.
constexpr uint8_t kPrologue[] = {0x55, 0x8D, 0xAC, 0x24, 0x8C, 0xF8, 0xFF, 0xFF};

Hook writeHook;
Hook readHook;

__attribute__((cdecl)) uint8_t SlotSaveHook(const char* path, const char* title) {
    const auto game = reinterpret_cast<WriteRoutine>(writeHook.Trampoline());
    // The game writes first, since the section is appended to the file it has just made.
    const uint8_t answer = game != nullptr ? game(path, title) : 0;
    // A save the game reports as failed gets no section.
    if (answer != 0) {
        Guard::Run("the mods' section of a save", [&] {
            SaveSection::Write(path, SlotFiles::SlotNumberOfPath(path));
        });
    }
    // The game's own answer goes back whatever became of the mods' section.
    return answer;
}

__attribute__((cdecl)) uint8_t SlotLoadHook(const char* path) {
    const auto game = reinterpret_cast<ReadRoutine>(readHook.Trampoline());
    const uint8_t answer = game != nullptr ? game(path) : 0;
    // What the game refused to read is not the save now played, so its mod data is not
    // handed on and the level changes stay as they were.
    if (answer != 0) {
        Guard::Run("the mods' section of a loaded save", [&] {
            SaveSection::Read(path, SlotFiles::SlotNumberOfPath(path));
        });
    }
    return answer;
}

// Installs only where the expected bytes are found. The && stops at the first failure, and reason
// then holds the text of the step that failed.
bool Place(Hook& hook, uint32_t preferred, const void* detour, std::string& reason) {
    void* target = reinterpret_cast<void*>(HostModule::GameAddress(preferred));
    return HostModule::VerifyBytes(target, kPrologue, sizeof kPrologue, reason) &&
           hook.Install(target, detour, kPrologue, sizeof kPrologue, reason);
}

template <typename Routine>
Routine At(uint32_t preferred) {
    return GameRoutineAt<Routine>(preferred);
}

}  // namespace

void PlaceHooks() {
    std::string reason;
    // The reader is not tried once the writer has failed, so reason keeps the writer's failure.
    if (Place(writeHook, kWriteAddress, reinterpret_cast<const void*>(&SlotSaveHook), reason) &&
        Place(readHook, kReadAddress, reinterpret_cast<const void*>(&SlotLoadHook), reason)) {
        return;
    }
    // Reached with the writer possibly in place and the reader not. Taking both out keeps the pair
    // whole: a writer alone would append sections that no load hands back.
    RemoveHooks();
    Log::Write(LogLevel::Warn, "The save file is not hooked, so a mod cannot keep state in one: %s",
               reason.c_str());
}

void RemoveHooks() {
    readHook.Remove();
    writeHook.Remove();
}

// True only for the full pair, as one detour alone cannot both store and return a mod's data.
bool HooksPlaced() { return writeHook.Installed() && readHook.Installed(); }

bool HasWriter() { return At<WriteRoutine>(kWriteAddress) != nullptr; }
bool HasReader() { return At<ReadRoutine>(kReadAddress) != nullptr; }
bool HasHeaderReader() { return At<HeaderRoutine>(kReadHeaderAddress) != nullptr; }

bool ReadHeader(const char* path, uint8_t (&header)[kHeaderSize]) {
    // Cleared before the routine is looked up, so the caller finds zeros and no old bytes even
    // when there is no reader to call.
    std::memset(header, 0, sizeof header);
    const auto routine = At<HeaderRoutine>(kReadHeaderAddress);
    return routine != nullptr && routine(path, header) != 0;
}

// Calls the game's writer at its fixed address and reports two things apart: the return value says
// whether the call came back, and answer is what the game said.
Call Write(const char* path, const char* title, uint8_t& answer) {
    answer = 0;
    // The guarded function is a lambda without captures that gets one raw pointer, so the routine,
    // its arguments and its answer travel in this struct.
    struct Context {
        WriteRoutine routine;
        const char* path;
        const char* title;
        uint8_t answer;
    } context{At<WriteRoutine>(kWriteAddress), path, title, 0};
    // A missing routine counts as Answered with answer 0, the same as a refusal by the game;
    // HasWriter tells the two apart.
    if (context.routine == nullptr) return Call::Answered;
    const bool returned = CrashReport::GuardedCall(
        [](void* raw) {
            auto* c = static_cast<Context*>(raw);
            c->answer = c->routine(c->path, c->title);
        },
        &context);
    // On a fault the assignment inside the lambda was never reached, so this is still the 0 set
    // above.
    answer = context.answer;
    return returned ? Call::Answered : Call::Faulted;
}

// The reader's twin of Write, with the same rules: answer is 0 for a missing routine, a refusal or
// a fault, and only a fault gives Faulted.
Call Read(const char* path, uint8_t& answer) {
    answer = 0;
    struct Context {
        ReadRoutine routine;
        const char* path;
        uint8_t answer;
    } context{At<ReadRoutine>(kReadAddress), path, 0};
    if (context.routine == nullptr) return Call::Answered;
    const bool returned = CrashReport::GuardedCall(
        [](void* raw) {
            auto* c = static_cast<Context*>(raw);
            c->answer = c->routine(c->path);
        },
        &context);
    answer = context.answer;
    return returned ? Call::Answered : Call::Faulted;
}

}  // namespace SaveGame
