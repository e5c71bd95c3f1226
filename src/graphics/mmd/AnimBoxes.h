// The two box sets of an animation ($anim_bbox and $anim_bbox_entity) as mods read, write and
// grow them. What a mod changes is backed up at the first change of each box and put back at
// its unload; what it made the game allocate is freed then, and only while the animation
// still holds it. Invariant: a refused call changes no game byte.
#pragma once

#include "api/OxelHost.h"

namespace AnimBoxes {

// GetAnimBox, SetAnimBox, CountAnimBoxFrames and SizeAnimBox.
void FillSlots(MmdInterface& table);
// The mod's box backups written back, then its grown frame arrays and made sets undone.
void DropMod(ModHandle* handle);
// Both lists emptied, nothing written back (uninstall, after every mod was unloaded).
void Forget();

}  // namespace AnimBoxes
