// The "hud" capability: the HudInterface table over the game's HUD block and its images. Its
// install only fills the table; the HUD is looked for at each call, since the game makes its
// image array only once it has read its HUD.
#pragma once

#include "api/OxelHost.h"

namespace HudCapability {

bool Install();
// The backup's owner's values and images put back, the table zeroed.
void Uninstall();
// A mod's unload: the HUD put back when it owns the backup.
void DropMod(ModHandle& handle);

const ::HudInterface& Table();

}  // namespace HudCapability
