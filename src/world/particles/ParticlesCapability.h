// The "particles" capability: the ParticlesInterface table over the game's particle pools. Its
// install binds the pools and has the allocator pointers re-armed each frame; the step, draw
// and trail routines are detoured when a mod first needs them.
#pragma once

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace ParticlesCapability {

// False, logged, when the uni pool's live list is not where the game keeps it.
bool Install();
// The allocator pointers put back while they hold the wrappers, the detours removed, every
// handler, entry, mark and animation forgotten.
void Uninstall();
// A mod's unload: its step entries (uni particles get their own function back), its draw,
// trail and spawn handlers and its animations. Marks stay.
void DropMod(ModHandle& handle);
void DropCode(const CodeRange& code);

const ::ParticlesInterface& Table();

}  // namespace ParticlesCapability
