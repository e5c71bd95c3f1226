// The detour of the game's Menu_RegisterAll, which brings phase 1 of the mod loads onto the
// game's loading screen: the first time the game registers its menus, the mods load before
// the game's routine runs, and that routine then runs as if called directly.
#pragma once

#include <vector>

struct ModManifest;

namespace MenuRegisterAllHook {

// Boot, after phase 0: locates Menu_RegisterAll and the loading screen, verifies the routine's
// first bytes and detours it, keeping the manifests for phase 1. False, logged, when any of
// that fails: phase 1 then never runs in this process.
bool Install(const std::vector<ModManifest>& manifests);

// Shutdown: the detour taken out and the phase-1 state reset.
void Uninstall();

}  // namespace MenuRegisterAllHook
