// The brush and group operations of the editor table.
#pragma once

#include "api/OxelHost.h"

struct ModHandle;

namespace BrushSlots {

// The brush and group rows: AddBrush to BrushByCell, AddGroup to GroupLayer, SetBrushName
// and SetBrushColour.
void FillSlots(LevelEditorInterface& table);
// A mod's unload: its edits undone, its brushes and groups removed, the rest renumbered and
// the selection applied again.
void DropMod(ModHandle& handle);

}  // namespace BrushSlots
