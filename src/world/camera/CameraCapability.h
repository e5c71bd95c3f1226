// The "camera" capability: the CameraInterface table over the game's one camera. Its install
// takes over the look-at pointer (re-armed each frame); the three game routines it detours are
// hooked the first time a mod needs them.
#pragma once

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace CameraCapability {

// False, logged, when the camera is not where the game keeps it.
bool Install();
// The look-at pointer put back, the three hooks removed, holds, lens, records and backup
// forgotten, the table zeroed.
void Uninstall();
// A mod's unload: its holds, its lens, and the camera's values when it holds the backup.
void DropMod(ModHandle& handle);
// Holds whose handler lies in the code.
void DropCode(const CodeRange& code);

const ::CameraInterface& Table();

}  // namespace CameraCapability
