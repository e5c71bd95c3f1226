// The "launcher" capability (its table is LauncherInterface, its code Launcher): detours of
// the game's launcher dialog, which runs before the game's window exists, so that mods loaded
// before it hear its events, answer its commands, change its items, title and banner, and may
// skip the launcher's own run. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace LauncherCapability {

// Boot's install: the four located routines hooked (the first failure undoes the rest and
// answers false), the table filled, the launcher's own run hooked when it can be. True at
// once when already installed.
bool Install();

// The teardown: the five hooks removed, the skip flag, handlers and recorded dialog
// forgotten, the table zeroed.
void Uninstall();

// A mod's unload: its handlers erased, so its release entries then find nothing; a skip of
// the own run only it asked for is withdrawn.
void DropMod(ModHandle& handle);
// Every handler whose routine lies in the code, whichever mod added it.
void DropCode(const CodeRange& code);

// Calls each handler of event, over a copy of the list, in registration order.
void Dispatch(int event, void* data);

const LauncherInterface& Table();

// For tests: the handlers registered now, and whether the own run is being skipped.
size_t HandlerCount();
bool SkippingOwnRun();

}  // namespace LauncherCapability
