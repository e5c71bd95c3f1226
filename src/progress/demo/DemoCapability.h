// The "demo" capability: the DemoInterface table. Its install places the Demo_Active detour
// (required) and three optional ones; a mod's drop withdraws its handlers, its scripts and its
// changes; the uninstall writes every change back and zeroes the table.
#pragma once

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace DemoCapability {

bool Install();
// A mod's unload; safe twice and for a mod that never used demos.
void DropMod(ModHandle& handle);
// Handlers whose routines lie in a library being freed.
void DropCode(const CodeRange& code);
void Uninstall();

const ::DemoInterface& Table();

}  // namespace DemoCapability
