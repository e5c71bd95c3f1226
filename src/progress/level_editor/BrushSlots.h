// The brush and group operations of the editor table.
#pragma once

#include "api/OxelHost.h"

struct ModHandle;

namespace BrushSlots {

// Slots 11 to 17, 19 to 23, 45 and 49.
void FillSlots(LevelEditorInterface& table);
// A mod's unload: its edits undone, its brushes and groups removed, the rest renumbered and
// the selection applied again.
void DropMod(ModHandle& handle);

}  // namespace BrushSlots
