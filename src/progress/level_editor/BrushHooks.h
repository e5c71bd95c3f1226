// The detours through which the game meets the mods' brushes: the lookup of the brush that
// paints a cell, and the layer writer and reader of a room file.
#pragma once

namespace BrushHooks {

// Each logs its own WARN when not placed.
void Place();
void Remove();

}  // namespace BrushHooks
