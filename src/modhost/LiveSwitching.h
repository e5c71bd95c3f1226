// Switching mods on and off while the game runs. A switch is written to enabled.cfg at once;
// the mod's index is queued, and on the next frame, after the game's tick and before the
// mods' updates, the whole queue is applied under the game's loading screen: a mod switched
// on is loaded, one switched off unloaded, and the file overrides rebuilt. A mod with a
// library that declares launcher is never switched this way: its switch waits for a restart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ModManifest;

namespace LiveSwitching {

// A mod with a library that declares launcher: the launcher has run, so it takes a restart.
bool TakesRestart(const ModManifest& manifest);

// For the mod screen and the console: writes the switch and queues the mod in one step.
// False with "there is no mod there", "it is on already" or "it is off already"; true
// without queueing for a mod that takes a restart.
bool SwitchMod(int32_t index, bool on, std::string& error);

// Appends an index (any value; those outside the list are passed over when applied).
void Queue(int32_t index);
// What waits for the next frame.
const std::vector<int32_t>& Queued();

// The frame-callback entry: applies the queue taken whole, so that switches made meanwhile
// wait for the next frame, then rebuilds the override map. Nothing for an empty queue.
void ReloadQueuedMods();

// Shutdown: the flag that a reload put the loading screen up is cleared.
void ForgetLoadingScreen();
// Shutdown: the queue emptied.
void Clear();

}  // namespace LiveSwitching
