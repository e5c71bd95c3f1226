// The "interop" capability: the DirectInterface table through which a mod searches, reads,
// writes and detours game code with the loader's own checks (committed ranges, verified
// prologues, the hook engine). Its hooks belong to the mod that placed them. A write is not
// undone, unless it leaves the game leading into the mod's library: those bytes go back at its
// unload while they still hold what it wrote.
#pragma once

#include <cstddef>
#include <cstdint>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace InteropCapability {

// The install of "interop": fills the table once the host module has been checked. INFO
// "Direct interface installed", or WARN "The host module is not mapped, so the direct
// interface is not offered" and false.
bool Install();

// The release function of a direct hook: the hook with this id, when there is one, removed
// and forgotten.
void OXEL_CALL Unhook(uint32_t hookId);

// A mod's unload: its direct hooks removed, then its writes that lead into its library undone.
void DropMod(ModHandle& handle);
// Every direct hook whose detour, or whose hooked routine, lies in the code, whichever mod
// placed it: the hook comes off while both are still there.
void DropCode(const CodeRange& code);

// The teardown: every direct hook removed, every write still kept for an undo undone, the
// table zeroed.
void Uninstall();

// The table as it stands (its size word 0 while not installed).
const DirectInterface& Table();

// The direct hooks in place, and the game bytes kept for a mod's undo (nullptr: for all).
size_t HookCount();
size_t SavedBytes(const ModHandle* owner = nullptr);

}  // namespace InteropCapability
