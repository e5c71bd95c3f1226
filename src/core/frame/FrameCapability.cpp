// The Game_FrameTick detour. The game calls the routine on its main thread, thiscall with a
// game object in ECX and no stack arguments; the detour has the same form and hands ECX on
// to the game's tick unchanged before any loader work of the frame runs.
#include "FrameCapability.h"

#include <cstdint>
#include <cstring>

#include "FrameDispatch.h"
#include "FrameLists.h"
#include "FrameStamp.h"
#include "core/crash/Guard.h"
#include "core/game/GameThread.h"
#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/hooks/Hook.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"

namespace {

// SUB ESP,50 / PUSH ESI / PUSH EDI: whole instructions, so they run as well from the
// trampoline; the relative call after them stays in place.
constexpr uint8_t kPrologue[] = {0x83, 0xEC, 0x50, 0x56, 0x57};
constexpr size_t kFrameTickRow = SignatureTable::RowOf("Game_FrameTick");
static_assert(kFrameTickRow < SignatureTable::kRowCount, "Game_FrameTick is a table row");

using GameFrameTick = void(__attribute__((thiscall)) *)(void* gameObject);

Hook frameTickHook;
// The game's routine as it was; null while not hooked.
GameFrameTick gameTick = nullptr;
const float* frameTime = nullptr;

float ReadFrameTime() {
    if (!Memory::IsCommitted(frameTime, sizeof(float))) return 0.0f;
    float seconds;
    std::memcpy(&seconds, frameTime, sizeof seconds);
    return seconds;
}

// Game code does not keep the stack aligned the way this compiler expects. The game's own
// tick runs first and outside the guard: whatever the loader loses, the game's frame happens.
__attribute__((thiscall, force_align_arg_pointer)) void FrameTickDetour(void* gameObject) {
    // Whichever thread runs the frames is the game's, also when a starter booted on another.
    GameThread::Adopt();
    FrameStamp::Advance();
    if (gameTick != nullptr) gameTick(gameObject);
    Guard::Run("the loader's work of this frame", [] { FrameDispatch::Run(&ReadFrameTime); });
}

}  // namespace

namespace FrameCapability {

bool Install() {
    const uintptr_t address = Signatures::Resolved(kFrameTickRow);
    if (address == 0) {
        Log::Write(LogLevel::Warn,
                   "Game_FrameTick was not located, so OxelUpdate is not available");
        return false;
    }
    frameTime = reinterpret_cast<const float*>(FrameCapability::kFrameTimeAddress +
                                               static_cast<uintptr_t>(HostModule::Delta()));

    if (!VerifiedHook::Place(frameTickHook, "Game_FrameTick", address,
                             reinterpret_cast<const void*>(&FrameTickDetour), kPrologue,
                             sizeof kPrologue)) {
        return false;
    }
    gameTick = reinterpret_cast<GameFrameTick>(frameTickHook.Trampoline());
    Log::Write(LogLevel::Info, "Frame interface installed");
    return true;
}

void Uninstall() {
    frameTickHook.Remove();
    // A routine that could not be written back still jumps here, so its detour keeps the
    // trampoline it calls the game through.
    gameTick = reinterpret_cast<GameFrameTick>(frameTickHook.Trampoline());
    UpdateList::Clear();
    FrameCallbackList::Clear();
    PostUpdateCallbackList::Clear();
    FrameDispatch::ResetClock();
    FrameStamp::Stop();
}

}  // namespace FrameCapability
