// The detours keep the routines' calling forms: the list in ECX, EDX's word and the stack
// arguments go through, and the stack arguments are removed here as the game's routine
// removes them. With no mod using demos, a detour adds no memory query to the game's frame:
// the game's own list is read only when a state changes or a mod listens.
#include "progress/demo/DemoDetours.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/crash/Guard.h"
#include "core/game/HostModule.h"
#include "core/hooks/Hook.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModHandle.h"
#include "progress/demo/DemoAccess.h"
#include "progress/demo/DemoBackups.h"
#include "progress/demo/DemoHandlers.h"
#include "progress/demo/DemoScripts.h"

namespace DemoDetours {

namespace {

using namespace DemoGame;

// CMP BYTE PTR [0x694635],0
constexpr uint8_t kActivePrologue[] = {0x80, 0x3D, 0x35, 0x46, 0x69, 0x00, 0x00};
// MOV ECX,[ECX+0x0C] / TEST ECX,ECX
constexpr uint8_t kGetMovePrologue[] = {0x8B, 0x49, 0x0C, 0x85, 0xC9};
// PUSH ESI / MOV ESI,ECX / MOV EAX,[ESI+0x0C]
constexpr uint8_t kBreakPrologue[] = {0x56, 0x8B, 0xF1, 0x8B, 0x46, 0x0C};
// SUB ESP,0x58 / PUSH EBP / PUSH ESI / MOV ESI,[ESP+0x64]
constexpr uint8_t kLoadListPrologue[] = {0x83, 0xEC, 0x58, 0x55, 0x56, 0x8B, 0x74, 0x24, 0x64};

using ActiveRoutine = DemoList*(__attribute__((cdecl))*)();
using GetMoveRoutine = uint32_t(__attribute__((fastcall))*)(DemoList*, uint32_t, uint32_t,
                                                            uint32_t*, uint32_t);
using BreakRoutine = uint32_t(__attribute__((fastcall))*)(DemoList*, uint32_t);
using LoadListRoutine = uint32_t(__attribute__((fastcall))*)(DemoList*, uint32_t, uint32_t);

Hook activeHook;
Hook getMoveHook;
Hook breakHook;
Hook loadListHook;

// The current script's index in a readable list, else -1.
int32_t CurrentIndex(const DemoList* list) {
    // The index means something only while a current script is set, so a null current gives -1
    // whatever the index field holds.
    if (!Memory::IsCommitted(list, kListSize) || list->current == nullptr) return -1;
    return list->currentIndex;
}

// Turns the answer of every Demo_Active call into events, one for each change between null and
// non-null. The state is stored before the handlers are called, so a handler that causes another
// Demo_Active call finds nothing changed and does not start the event again.
void Noticed(DemoList* answer) {
    DemoHandlers::State& state = DemoHandlers::Current();
    const bool active = answer != nullptr;
    if (active == state.active) return;
    state.active = active;
    if (active) {
        state.script = CurrentIndex(answer);
        // No move has this index, so the first move of the new demo, move 0 included, counts as a
        // change.
        state.lastMove = -1;
        state.broken = false;
        DemoHandlers::CallState(OXEL_DEMO_STARTED, state.script);
        return;
    }
    // Copied before the reset below, because the handlers are told which script ended and by then
    // the state holds -1.
    const int32_t script = state.script;
    const int ended = state.broken ? OXEL_DEMO_BROKEN : OXEL_DEMO_ENDED;
    state.script = -1;
    state.lastMove = -1;
    state.broken = false;
    DemoHandlers::CallState(ended, script);
}

// The game may call with a stack aligned to only 4 bytes, so the attribute realigns it for code
// that expects 16. The game's answer is returned unchanged, whatever the handlers do.
__attribute__((cdecl, force_align_arg_pointer)) DemoList* ActiveDetour() {
    DemoList* answer = GameActive();
    Guard::Run("the demo state handlers' call", [&] { Noticed(answer); });
    return answer;
}

// Reports a move once, however many frames it lasts: for current moves 0, 0, 1 the handlers are
// called at the first 0 and at the 1. The new move is stored before the call, so a nested call
// does not report it twice.
void MoveSeen(DemoList* list) {
    if (!Memory::IsCommitted(list, kListSize) || list->current == nullptr) return;
    DemoScript* script = list->current;
    if (!Memory::IsCommitted(script, sizeof *script)) return;
    DemoHandlers::State& state = DemoHandlers::Current();
    if (script->currentMove == state.lastMove) return;
    state.lastMove = script->currentMove;
    DemoHandlers::CallMoveChanged(list->currentIndex, script->currentMove);
}

// The game's routine runs first, so the list and the output words are already up to date when
// handlers see them. Move-change handlers come before drive handlers. The return value stays the
// game's even when a mod replaces the output.
__attribute__((fastcall, force_align_arg_pointer)) uint32_t GetMoveDetour(
    DemoList* list, uint32_t edx, uint32_t a, uint32_t* output, uint32_t b) {
    const auto game = reinterpret_cast<GetMoveRoutine>(getMoveHook.Trampoline());
    const uint32_t answer = game != nullptr ? game(list, edx, a, output, b) : 0;
    Guard::Run("the demo move handlers' call", [&] {
        if (DemoHandlers::Any(DemoHandlers::Kind::MoveChanged)) MoveSeen(list);
        if (!DemoHandlers::Any(DemoHandlers::Kind::Drive) || output == nullptr) return;
        if (!Memory::IsCommitted(output, 3 * sizeof *output)) return;
        // Drive handlers work on a copy. The game's words are overwritten only if CallDrive
        // answers true, so handlers that decline leave the frame as the game made it.
        uint32_t words[3] = {output[0], output[1], output[2]};
        if (!DemoHandlers::CallDrive(a, words, b)) return;
        for (int i = 0; i < 3; ++i) output[i] = words[i];
    });
    return answer;
}

// A break is recognised by its effect: current was set before the call and is null after it. A
// call that had no current script, or left it in place, does not count.
__attribute__((fastcall, force_align_arg_pointer)) uint32_t BreakDetour(DemoList* list,
                                                                        uint32_t edx) {
    const bool before = Memory::IsCommitted(list, kListSize) && list->current != nullptr;
    const auto game = reinterpret_cast<BreakRoutine>(breakHook.Trampoline());
    const uint32_t answer = game != nullptr ? game(list, edx) : 0;
    if (before && Memory::IsCommitted(list, kListSize) && list->current == nullptr) {
        // Only a mark. The event is sent by Noticed when Demo_Active next answers null, and the
        // mark makes it OXEL_DEMO_BROKEN instead of OXEL_DEMO_ENDED.
        DemoHandlers::Current().broken = true;
    }
    return answer;
}

// The level's scripts out when a mod asks, the mods' scripts from files in.
bool Reload(DemoList& list) {
    if (DemoHandlers::Suppressed()) {
        if (Memory::IsCommittedArray(list.scripts, list.count, sizeof(DemoScript))) {
            // What each script holds is freed before the array below, since the script records
            // live inside that array.
            for (int32_t i = 0; i < list.count; ++i) DemoAccess::FreeScript(&list.scripts[i]);
        }
        if (list.scripts != nullptr) DemoAccess::Free(list.scripts);
        // The list is left as a proper empty one, so the loop below appends from index 0 and
        // nothing points at the freed array.
        list.scripts = nullptr;
        list.count = 0;
        list.currentIndex = 0;
        list.current = nullptr;
    }
    for (const DemoScripts::Added& added : DemoScripts::AddedList()) {
        // A fresh script for each file. One that cannot be read or appended is logged and the rest
        // still go in.
        DemoScript script{};
        if (DemoScripts::Read(added.path.c_str(), script) && DemoScripts::Append(list, script)) {
            continue;
        }
        Log::Write(LogLevel::Warn, "[%s] the demo script '%s' could not be read",
                   added.owner != nullptr ? added.owner->id.c_str() : "", added.shown.c_str());
    }
    if (list.count <= 0) return false;
    // Set after all the appends, because growing the array can move it and leave an earlier
    // pointer stale.
    list.current = list.scripts;
    return true;
}

// The game loads its own list first and the mods' part is applied on top. When no mod suppresses
// the level's scripts and none has a file to add, the game's list and answer pass through
// untouched.
__attribute__((fastcall, force_align_arg_pointer)) uint32_t LoadListDetour(
    DemoList* list, uint32_t edx, uint32_t argument) {
    const auto game = reinterpret_cast<LoadListRoutine>(loadListHook.Trampoline());
    const uint32_t answer = game != nullptr ? game(list, edx, argument) : 0;
    return Guard::Run("the mods' demo scripts at a level load", answer, [&]() -> uint32_t {
        // The load has replaced the scripts that the backups name by index. Writing them back
        // later would put old bytes into unrelated scripts.
        DemoBackups::DropAll();
        auto& added = DemoScripts::AddedList();
        // A record without a path has no file to be read from again, so its script cannot follow
        // into the new level and the record is dropped.
        added.erase(std::remove_if(added.begin(), added.end(),
                                   [](const DemoScripts::Added& a) { return a.path.empty(); }),
                    added.end());
        if (!DemoHandlers::Suppressed() && added.empty()) return answer;
        if (!Memory::IsCommitted(list, kListSize)) return answer;
        // The answer follows the final list, not the game's result. If the game loaded nothing but
        // one mod file was appended, it is 1; if the level's scripts were suppressed and no file
        // could be read, it is 0.
        return Reload(*list) ? 1 : 0;
    });
}

// Try answers an empty text on success and a reason otherwise. Failure costs only the feature
// named in line, so the install goes on.
void WarnUnless(Hook& hook, uint32_t address, const void* detour, const uint8_t* prologue,
                uint32_t length, const char* line) {
    if (!VerifiedHook::Try(hook, address, detour, prologue, length).empty()) {
        Log::Write(LogLevel::Warn, "%s", line);
    }
}

}  // namespace

// Every start and end event comes from this detour, so the capability is not offered without it.
bool PlaceRequired() {
    const std::string reason =
        VerifiedHook::Try(activeHook, kDemoActive, reinterpret_cast<const void*>(&ActiveDetour),
                          kActivePrologue, sizeof kActivePrologue);
    if (reason.empty()) return true;
    Log::Write(LogLevel::Error, "Demo_Active was not hooked: %s", reason.c_str());
    return false;
}

void PlaceOptional() {
    WarnUnless(getMoveHook, kDemoGetMove, reinterpret_cast<const void*>(&GetMoveDetour),
               kGetMovePrologue, sizeof kGetMovePrologue,
               "Demo_GetMove was not hooked, a mod cannot drive a demo itself");
    WarnUnless(breakHook, kDemoBreak, reinterpret_cast<const void*>(&BreakDetour),
               kBreakPrologue, sizeof kBreakPrologue,
               "Demo_Break was not hooked, a broken demo reads as one that ended");
    WarnUnless(loadListHook, kDemoLoadList, reinterpret_cast<const void*>(&LoadListDetour),
               kLoadListPrologue, sizeof kLoadListPrologue,
               "Demo_LoadList was not hooked, a mod's own scripts stop at a level");
}

// The reverse of the order in which they were placed.
void Remove() {
    loadListHook.Remove();
    breakHook.Remove();
    getMoveHook.Remove();
    activeHook.Remove();
}

// Goes through the trampoline, past the detour, so asking for the active list here raises no state
// events. Null when the hook has no trampoline.
DemoList* GameActive() {
    const auto game = reinterpret_cast<ActiveRoutine>(activeHook.Trampoline());
    return game != nullptr ? game() : nullptr;
}

}  // namespace DemoDetours
