// The "sound" capability: the SoundInterface table over the game's sounds, voices, room sounds
// and music. It places no hook; a mod's voices are stopped and its room sound changes put back
// when it unloads.
#pragma once

#include "api/OxelHost.h"

namespace SoundCapability {

// False, with WARN logged, when the game's sound manager is not there.
bool Install();
// The voices and backups forgotten without being played back (each mod's drop did that), the
// table zeroed.
void Uninstall();
// A mod's unload: its voices stopped, then its room sound backups of the loaded level put back.
void DropMod(ModHandle& handle);

const ::SoundInterface& Table();

}  // namespace SoundCapability
