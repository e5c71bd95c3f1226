// The detour of the game's LoadOrFindTexture: a file name a mod stands a texture in for gets
// that texture, with one more reference, and the game's routine is not called; every other
// name goes through to the game's routine as it was called.
#pragma once

#include <string>

namespace LoadOrFindTextureHook {

// Places the detour on the located routine (its first 6 bytes must be 51 57 8B 7C 24 0C).
// False with the reason when the routine was not located ("") or the hook was refused.
bool Install(std::string& reason);
bool Installed();
// Removes the detour; nothing when not placed.
void Uninstall();

}  // namespace LoadOrFindTextureHook
