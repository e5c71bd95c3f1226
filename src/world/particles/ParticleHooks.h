// Where the particles capability meets the game's particle code: the two allocator pointers
// it stands in (re-armed each frame), the uni step wrapper it gives a uni particle with a step
// handler, the detours of the step, draw and trail routines (placed when a mod first needs
// them; a refusal is tried again at the next need), and the draw, trail and spawn handlers,
// which the last mod to set one holds.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace ParticleHooks {

// Addresses at the preferred base.
constexpr uint32_t kKindAllocatorPointerAddress = 0x691290;
constexpr uint32_t kUniAllocatorPointerAddress = 0x69129C;
constexpr uint32_t kFunctionSetterPointerAddress = 0x6912A0;
constexpr uint32_t kStandardUniFunctionAddress = 0x44DB80;
constexpr uint32_t kFrameTimeAddress = 0x5177A4;
constexpr uint32_t kStepAddress = 0x41DE20;
constexpr uint32_t kDrawAddress = 0x40AF70;
constexpr uint32_t kTrailAddress = 0x44DC20;

// Both allocator pointers take their wrappers (the frame's step as well): false when neither
// can be reached.
bool WrapAllocators();
void RepatchAllocators();
// The game's routines behind the wrappers; null when none was seen.
uintptr_t KindAllocator();
uintptr_t UniAllocator();
// A new particle through the pointers as they stand (so the wrappers run); null when the
// pointer cannot be reached or is null, or the game had none left.
uint8_t* AllocateThroughPointer(int32_t kind, bool& reachable);

// The game's setter of a uni particle's function; false when it is not there.
bool SetUniFunction(uint8_t* particle, uintptr_t function);
uintptr_t UniStepWrapper();

bool EnsureStepHook();
bool EnsureDrawHook();
bool EnsureTrailHook();

// The handlers: a null handler clears the caller's own.
void SetDraw(ModHandle* owner, ParticleDrawFunction handler, void* user);
void SetTrail(ModHandle* owner, ParticleTrailFunction handler, void* user);
void SetSpawn(ModHandle* owner, ParticleSpawnFunction handler, void* user);

// A mod's unload: its handlers cleared (its step entries and animations are the caller's).
void DropMod(const ModHandle* owner);
void DropCode(const CodeRange& code);
// The allocator pointers back while they hold the wrappers, the handlers forgotten; the three
// detours are removed too, so none outlives the log.
void Uninstall();

}  // namespace ParticleHooks
