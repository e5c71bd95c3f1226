// The mods that are up: their owning handles in load order and their ids, and for each mod
// that did not come up the text of its last failure, with the count of failed attempts. The
// load phases and live switching file each outcome here; shutdown unloads every handle from
// the last loaded to the first and forgets the rest.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

struct ModHandle;
struct ModManifest;

namespace ModHost {

// Phase 0 runs inside boot, for the mods that declare launcher; phase 1 on the game's
// loading screen, for every other switched-on mod with a library.
constexpr int kBeforeLauncher = 0;
constexpr int kOnLoadingScreen = 1;

// Owning handles in load order: phase 0, phase 1, then mods brought up while the game runs.
std::vector<ModHandle*>& Loaded();
// The ids of the loaded mods.
const std::set<std::string>& LoadedIds();
// Id to the text of that mod's last load failure.
std::map<std::string, std::string>& Failures();
// Failed load attempts since boot; never lowered until shutdown.
size_t FailureCount();

bool IsLoaded(const std::string& id);
// The failure text, or "".
const std::string& FailureText(const std::string& id);

// A handle whose load succeeded: its id joins the loaded ids, the handle is appended and
// owned from now on. When that throws, nothing was filed and the caller still owns it.
void FileLoaded(ModHandle* handle);
// A load that failed: the count raised and the text kept under the id. Never throws; the
// count is raised even when the text cannot be kept.
void FileFailure(const std::string& id, const char* text);

// Loads the switched-on mods with a library that belong to the phase, in list order, and
// logs the summary. callback, when given, runs after every attempt. Nothing is logged when
// no mod belongs to the phase.
void LoadPhase(const std::vector<ModManifest>& manifests, int phase, void (*callback)());

// Shutdown: unloads and destroys every handle from the last loaded to the first, then
// forgets the ids, the failures and their count.
void UnloadAll();

// The loaded handle of the id taken out of the loaded handles and ids, the order of the others
// kept; the caller owns it from now on. Null when the id is not loaded.
ModHandle* TakeOut(const std::string& id);

// Live switching: makes what is in effect for the mod follow its switch. A files-only mod
// needs nothing here (the override rebuild carries it). A mod switched on and not loaded is
// loaded, its earlier failure forgotten; one switched off and loaded is unloaded and
// destroyed. False with the reason for a mod that declares launcher and for a failed load,
// whose text is filed and counted.
bool ApplySwitch(const ModManifest& manifest, std::string& error);

}  // namespace ModHost
