// The allocator wrappers, the uni step wrapper, the three detours and the handlers they call.
#include "world/particles/ParticleHooks.h"

#include <cstring>
#include <string>

#include "core/game/HostModule.h"
#include "core/hooks/Hook.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "world/particles/ParticlePools.h"
#include "world/particles/ParticleSteps.h"
#include "world/shared/ReArmedSlot.h"

namespace ParticleHooks {

namespace {

using KindAllocatorRoutine = uint8_t*(__attribute__((cdecl)) *)(int32_t kind);
using UniAllocatorRoutine = uint8_t*(__attribute__((cdecl)) *)();
using SetterRoutine = void(__attribute__((cdecl)) *)(uint8_t* particle, uintptr_t function);
using StepRoutine = int32_t(__attribute__((stdcall)) *)(uint8_t* particle, float frameTime);
using DrawRoutine = int32_t(__attribute__((thiscall)) *)(void* system);
using TrailRoutine = int32_t(__attribute__((thiscall)) *)(void* system, const float* point,
                                                          int32_t value);

// SUB ESP,40 / PUSH ESI / MOV ESI,[ESP+48].
constexpr uint8_t kStepPrologue[] = {0x83, 0xEC, 0x40, 0x56, 0x8B, 0x74, 0x24, 0x48};
// SUB ESP,12C / PUSH EBX / PUSH EBP / PUSH ESI / PUSH EDI / MOV EDI,ECX.
constexpr uint8_t kDrawPrologue[] = {0x81, 0xEC, 0x2C, 0x01, 0x00, 0x00,
                                     0x53, 0x55, 0x56, 0x57, 0x8B, 0xF9};
// SUB ESP,60 / PUSH EBX / MOV EBX,[ESP+6C] / PUSH EDI / MOV EDI,ECX.
constexpr uint8_t kTrailPrologue[] = {0x83, 0xEC, 0x60, 0x53, 0x8B, 0x5C,
                                      0x24, 0x6C, 0x57, 0x8B, 0xF9};

// A handler, the mod that set it and the pointer it gets back on each call. A null handler marks
// the slot as empty. The three are replaced together, so no owner is left behind without its
// handler.
template <typename Function>
struct Handler {
    ModHandle* owner = nullptr;
    Function handler = nullptr;
    void* user = nullptr;
};

// One handler of each sort serves the whole process, not one per mod. The two slots keep the
// game's own allocators for the wrappers to call.
struct State {
    ReArmedSlot kindAllocator;
    ReArmedSlot uniAllocator;
    Handler<ParticleDrawFunction> draw;
    Handler<ParticleTrailFunction> trail;
    Handler<ParticleSpawnFunction> spawn;
};

// Built at the first call, so it does not depend on the order in which globals are set up.
State& Kept() {
    static State state;
    return state;
}

// Kept for the whole process: what the shutdown does not take out goes with the library.
Hook stepHook;
Hook drawHook;
Hook trailHook;

template <typename Function>
void Set(Handler<Function>& slot, ModHandle* owner, Function handler, void* user) {
    // Null clears only the caller's own handler: if mod A set one and mod B replaced it, A's null
    // leaves B's in place.
    if (handler == nullptr) {
        if (slot.owner == owner) slot = Handler<Function>{};
        return;
    }
    slot = Handler<Function>{owner, handler, user};
}

void SetWord(uint8_t* particle, uint32_t offset, uint32_t word) {
    std::memcpy(particle + offset, &word, sizeof word);
}

// What every particle the game hands out passes: the slot's mark and step entry are the last
// particle's, and the spawn handler may refuse it.
uint8_t* HandOut(uint8_t* particle, int32_t kind) {
    if (particle == nullptr) return nullptr;
    // A negative index means the pointer is in no pool, so there is no mark or step entry to
    // reset.
    const int32_t index = ParticlePools::IndexOf(particle);
    if (index >= 0) {
        ParticleSteps::SetMark(index, 0);
        ParticleSteps::Empty(index);
    }
    const bool uni = kind == ParticlePools::kUniKind;
    // Pool slots are reused, so this word may still hold the step wrapper of the last particle,
    // whose entry has just been emptied. It is cleared before the spawn handler sees the particle.
    if (uni) SetWord(particle, ParticlePools::kUniFunctionOffset, 0);
    // A copy, because the handler may call SetSpawn and change the slot while it runs.
    const Handler<ParticleSpawnFunction> spawn = Kept().spawn;
    if (spawn.handler == nullptr || spawn.handler(particle, kind, spawn.user) != 0) return particle;
    // A refused uni particle gives up its function word, which the handler may have set meanwhile;
    // the other kinds get a life of 0. The caller then sees null, as when the game had none left.
    if (uni) SetWord(particle, ParticlePools::kUniFunctionOffset, 0);
    else SetWord(particle, ParticlePools::kLifeOffset, 0);
    return nullptr;
}

// The stack is realigned because 32-bit callers need not keep the 16-byte alignment that compiled
// code here may count on. The game allocates first, then HandOut decides what the caller gets.
__attribute__((cdecl, force_align_arg_pointer)) uint8_t* KindAllocatorWrapper(int32_t kind) {
    const auto game = reinterpret_cast<KindAllocatorRoutine>(Kept().kindAllocator.Saved());
    return HandOut(game != nullptr ? game(kind) : nullptr, kind);
}

__attribute__((cdecl, force_align_arg_pointer)) uint8_t* UniAllocatorWrapper() {
    const auto game = reinterpret_cast<UniAllocatorRoutine>(Kept().uniAllocator.Saved());
    return HandOut(game != nullptr ? game() : nullptr, ParticlePools::kUniKind);
}

// A uni function receives the particle alone, so the frame time is read from the game's memory at
// each call; StepDetour gets it as an argument.
float GameFrameTime() {
    float time = 0.0f;
    std::memcpy(&time, reinterpret_cast<const void*>(HostModule::GameAddress(kFrameTimeAddress)),
                sizeof time);
    return time;
}

__attribute__((cdecl, force_align_arg_pointer)) int32_t UniStepWrapperBody(uint8_t* particle) {
    const int32_t index = ParticlePools::IndexOf(particle);
    ParticleSteps::Entry* entry = ParticleSteps::At(index);
    // With no entry there is no saved function to put back, so the word is cleared instead.
    if (entry == nullptr || entry->handler == nullptr) {
        SetWord(particle, ParticlePools::kUniFunctionOffset, 0);
        return 0;
    }
    // Held by value, because the handler may drop or replace its own entry during the call, and
    // the saved function is still needed afterwards.
    const ParticleSteps::Entry held = *entry;
    if (held.handler(particle, GameFrameTime(), held.user) != 0) return 1;
    // A zero answer ends the handler: the particle gets back the function it had before OnStep,
    // and the entry is emptied.
    SetUniFunction(particle, held.savedFunction);
    ParticleSteps::Empty(index);
    return 0;
}

__attribute__((stdcall, force_align_arg_pointer)) int32_t StepDetour(uint8_t* particle,
                                                                     float frameTime) {
    int32_t answer = 0;
    // When Dispatch returns true, answer holds the step's result. Otherwise the game's step runs
    // through the trampoline, since calling the hooked address would lead straight back here.
    if (ParticleSteps::Dispatch(particle, frameTime, answer)) return answer;
    const auto game = reinterpret_cast<StepRoutine>(stepHook.Trampoline());
    return game != nullptr ? game(particle, frameTime) : 0;
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t DrawDetour(void* system) {
    const Handler<ParticleDrawFunction> draw = Kept().draw;
    // Zero from the handler lets the game draw as usual; any other value skips the game's draw and
    // becomes the routine's result.
    if (draw.handler != nullptr) {
        const int32_t answer = draw.handler(draw.user);
        if (answer != 0) return answer;
    }
    const auto game = reinterpret_cast<DrawRoutine>(drawHook.Trampoline());
    return game != nullptr ? game(system) : 0;
}

__attribute__((thiscall, force_align_arg_pointer)) int32_t TrailDetour(void* system,
                                                                      const float* point,
                                                                      int32_t value) {
    const auto game = reinterpret_cast<TrailRoutine>(trailHook.Trampoline());
    const Handler<ParticleTrailFunction> trail = Kept().trail;
    if (trail.handler == nullptr) return game != nullptr ? game(system, point, value) : 0;
    ParticleDesc desc{};
    desc.size = sizeof desc;
    desc.kind = ParticlePools::kUniKind;
    if (point != nullptr) std::memcpy(desc.position, point, sizeof desc.position);
    // The description carries the integer as the bits of a float: 5 becomes 5.0f, stored as
    // 0x40A00000. The game is still passed the original integer.
    const float asFloat = static_cast<float>(value);
    std::memcpy(&desc.value32, &asFloat, sizeof asFloat);
    if (trail.handler(&desc, trail.user) == 0) return 0;
    if (game == nullptr) return 0;
    // The handler may have moved the position, so the game gets the description's copy and the
    // caller's array is not changed. A null point stays null instead of turning into the zeros in
    // the description.
    return game(system, point != nullptr ? desc.position : nullptr, value);
}

// Verified and hooked; a refusal is logged and left to be tried again.
bool Ensure(Hook& hook, uint32_t preferred, const void* detour, const uint8_t* prologue,
            uint32_t length, const char* what) {
    if (hook.Installed()) return true;
    void* target = reinterpret_cast<void*>(HostModule::GameAddress(preferred));
    std::string reason;
    // The bytes are compared before the hook is installed, so a game with other code at this
    // address is left unpatched.
    if (!HostModule::VerifyBytes(target, prologue, length, reason) ||
        !hook.Install(target, detour, prologue, length, reason)) {
        Log::Write(LogLevel::Error, "%s is not where it was reversed from: %s", what,
                   reason.c_str());
        return false;
    }
    return true;
}

uintptr_t* SlotAt(uint32_t preferred) {
    return reinterpret_cast<uintptr_t*>(HostModule::GameAddress(preferred));
}

}  // namespace

bool WrapAllocators() {
    State& kept = Kept();
    // Each slot is tried by itself, so a failure of the first does not keep the second from being
    // armed. One of them is enough for success.
    const bool kind = kept.kindAllocator.Armed() ||
                      kept.kindAllocator.Arm(SlotAt(kKindAllocatorPointerAddress),
                                             reinterpret_cast<uintptr_t>(&KindAllocatorWrapper));
    const bool uni = kept.uniAllocator.Armed() ||
                     kept.uniAllocator.Arm(SlotAt(kUniAllocatorPointerAddress),
                                           reinterpret_cast<uintptr_t>(&UniAllocatorWrapper));
    RepatchAllocators();
    return kind || uni;
}

void RepatchAllocators() {
    Kept().kindAllocator.ReArm();
    Kept().uniAllocator.ReArm();
}

uintptr_t KindAllocator() { return Kept().kindAllocator.Saved(); }
uintptr_t UniAllocator() { return Kept().uniAllocator.Saved(); }

uint8_t* AllocateThroughPointer(int32_t kind, bool& reachable) {
    const bool uni = kind == ParticlePools::kUniKind;
    const uintptr_t* slot = SlotAt(uni ? kUniAllocatorPointerAddress : kKindAllocatorPointerAddress);
    // Committed is checked before the slot is read, as reading unmapped memory would fault. A null
    // result with reachable true means the allocator ran and gave nothing, which Spawn reports as
    // an error.
    reachable = Memory::IsCommitted(slot, sizeof *slot) && *slot != 0;
    if (!reachable) return nullptr;
    if (uni) return reinterpret_cast<UniAllocatorRoutine>(*slot)();
    return reinterpret_cast<KindAllocatorRoutine>(*slot)(kind);
}

bool SetUniFunction(uint8_t* particle, uintptr_t function) {
    const uintptr_t* slot = SlotAt(kFunctionSetterPointerAddress);
    if (!Memory::IsCommitted(slot, sizeof *slot) || *slot == 0) return false;
    reinterpret_cast<SetterRoutine>(*slot)(particle, function);
    return true;
}

// OnStep compares a particle's function with this address to see whether the wrapper is already in
// place.
uintptr_t UniStepWrapper() { return reinterpret_cast<uintptr_t>(&UniStepWrapperBody); }

bool EnsureStepHook() {
    return Ensure(stepHook, kStepAddress, reinterpret_cast<const void*>(&StepDetour),
                  kStepPrologue, sizeof kStepPrologue, "The particle step");
}

bool EnsureDrawHook() {
    return Ensure(drawHook, kDrawAddress, reinterpret_cast<const void*>(&DrawDetour),
                  kDrawPrologue, sizeof kDrawPrologue, "The particle draw");
}

bool EnsureTrailHook() {
    return Ensure(trailHook, kTrailAddress, reinterpret_cast<const void*>(&TrailDetour),
                  kTrailPrologue, sizeof kTrailPrologue, "The trail spawner");
}

void SetDraw(ModHandle* owner, ParticleDrawFunction handler, void* user) {
    Set(Kept().draw, owner, handler, user);
}
void SetTrail(ModHandle* owner, ParticleTrailFunction handler, void* user) {
    Set(Kept().trail, owner, handler, user);
}
void SetSpawn(ModHandle* owner, ParticleSpawnFunction handler, void* user) {
    Set(Kept().spawn, owner, handler, user);
}

void DropMod(const ModHandle* owner) {
    State& kept = Kept();
    if (kept.draw.owner == owner) kept.draw = {};
    if (kept.trail.owner == owner) kept.trail = {};
    if (kept.spawn.owner == owner) kept.spawn = {};
}

// Matches by where the handler's code lies, not by owner, so a handler goes with its code
// whichever mod registered it.
void DropCode(const CodeRange& code) {
    State& kept = Kept();
    if (code.Holds(kept.draw.handler)) kept.draw = {};
    if (code.Holds(kept.trail.handler)) kept.trail = {};
    if (code.Holds(kept.spawn.handler)) kept.spawn = {};
}

void Uninstall() {
    State& kept = Kept();
    kept.kindAllocator.Disarm();
    kept.uniAllocator.Disarm();
    // The handlers are forgotten before the detours come out, so a draw or trail call in between
    // goes on to the game.
    kept.draw = {};
    kept.trail = {};
    kept.spawn = {};
    stepHook.Remove();
    drawHook.Remove();
    trailHook.Remove();
}

}  // namespace ParticleHooks
