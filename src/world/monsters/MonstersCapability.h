// The "monsters" capability: the MonstersInterface table, its install (the jump keys opened,
// the slots whose hooks were placed), a mod's withdrawal in nine steps and the uninstall.
// After the uninstall no game record or code byte keeps anything of the loader's.
#pragma once

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace MonstersCapability {

// After world and bonuses. Always true; what could not be hooked leaves its slots null.
bool Install();
// A mod's unload, after the ctrls' and bonuses' drops. Safe twice and for a mod that did
// nothing here.
void DropMod(ModHandle& handle);
// Handlers and listeners whose routine lies in the code.
void DropCode(const CodeRange& code);
// The jump keys shut again, every hook removed, every list emptied, the table zeroed.
void Uninstall();

const ::MonstersInterface& Table();

}  // namespace MonstersCapability
