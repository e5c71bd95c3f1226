// The HUD as it was before the first mod changed it: one backup at a time, owned by that mod
// and put back when it unloads (and at shutdown). The block part is the 208 bytes of values;
// the image part, taken only by a change to the images, is the array's count and items.
// Changes made while a backup exists, by any mod, are not saved again.
#pragma once

#include <cstdint>

#include "world/hud/HudGame.h"

struct ModHandle;

namespace HudBackup {

// Before a change: the block part with the mod as owner when nobody owns it; the image part,
// when asked for, when there is none.
void Take(ModHandle* mod, const uint8_t* block, bool images);
// The owner's values and images written back into the block, when it is usable; the backup
// then has no owner. Nothing for any other mod.
void Restore(const ModHandle* mod);
ModHandle* Owner();
void Forget();

}  // namespace HudBackup
