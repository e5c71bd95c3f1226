// The per-particle step handlers and marks, one entry a pool index (7168), and the choice the
// step detour makes for each particle the game steps: a handler's answer in place of the game's
// step, or the game's. An entry belongs to the slot, not the particle: the allocator wrapper
// empties it when the slot is handed out again, so a new particle never runs the handler of
// the one that held the slot before.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace ParticleSteps {

struct Entry {
    ModHandle* owner;
    void* particle;
    uintptr_t savedFunction;  // a uni particle's own function while the wrapper stands in it
    ParticleStepFunction handler;
    void* user;
};

// The entry of a pool index (0..7167), else null.
Entry* At(int32_t index);
// Fills the entry; the count rises when it was empty.
void Attach(int32_t index, const Entry& entry);
// Empties it; the count falls when it held a handler.
void Empty(int32_t index);
int32_t InUse();

// For a particle of kinds 0 to 2 the game steps: true, with the answer, when a handler took the
// step (an answer of 0 ends the particle: its life becomes 0 and the entry is emptied).
bool Dispatch(uint8_t* particle, float frameTime, int32_t& answer);

uint32_t Mark(int32_t index);
void SetMark(int32_t index, uint32_t value);
int32_t MarksInUse();

// Entries of the owner (or whose handler lies in the code), each passed to giveBack before it is
// emptied, so a uni particle's function can be put back.
void DropMod(const ModHandle* owner, void (*giveBack)(const Entry& entry));
void DropCode(const CodeRange& code, void (*giveBack)(const Entry& entry));
// Every entry and mark forgotten.
void Forget();

}  // namespace ParticleSteps
