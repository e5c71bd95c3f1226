// The "ctrls" capability: the CtrlsInterface table, its install (the placement slot armed, the
// room-file parser detoured, the frame's tick), a mod's withdrawal and the shutdown's two
// halves. After the shutdown no ctrl keeps a routine of the loader's.
#pragma once

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace CtrlsCapability {

// False, the table left empty, when the placement slot cannot be armed.
bool Install();
// A mod's unload, before the bonuses' and monsters' drops: its object kinds leave the
// registry, its changed properties of this level go back, its kinds and made records are
// withdrawn. Its holds go with its release list. Safe twice.
void DropMod(ModHandle& handle);
// Handlers whose routine lies in the code.
void DropCode(const CodeRange& code);
// Shutdown, first half: every held ctrl's routines put back, last hold first.
void PutBackRoutines();
// Shutdown, second half: the parse detour removed, every list emptied without writing back,
// the table zeroed.
void Uninstall();

const ::CtrlsInterface& Table();

}  // namespace CtrlsCapability
