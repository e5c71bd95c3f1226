// The "mmd" capability: the MmdInterface table through which mods reach the game's models and
// animations by id. Its install always succeeds; the hooks it could not place leave their
// slots empty. A mod's drop puts back every game model, served name and load it holds.
#pragma once

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace MmdCapability {

// Fills the table, places the three hook groups it can and offers the table. Always true.
bool Install();
// The hooks removed, every record and list forgotten (nothing restored: the mods' drops did
// that), the table zeroed.
void Uninstall();
// A mod's unload, in the fixed order: materials, served names, draw watchers, colours, edits,
// model loads, animation boxes and loads, then the models the mod built. Safe twice.
void DropMod(ModHandle& handle);
// A model the mod built given back to the game now, as its unload would: false, nothing done,
// when the id names no model of the mod's building.
bool ReleaseBuilt(ModHandle& handle, uint32_t id);
// The draw watchers whose routine lies in the code, whoever registered them.
void DropCode(const CodeRange& code);

const MmdInterface& Table();

}  // namespace MmdCapability
