// One load phase: the switched-on mods with a library that belong to it, each brought up on
// a new handle and filed as loaded or failed. A mod's failure is its own: it is logged,
// remembered and counted, and the phase goes on with the next mod.
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/ModHandle.h"
#include "modhost/ModHost.h"
#include "modhost/ModManifest.h"
#include "modhost/ModSwitches.h"

namespace {

// launcher mods must be up before the game's launcher dialog runs; the rest wait for the
// loading screen.
bool BelongsTo(const ModManifest& manifest, int phase) {
    if (manifest.entry.empty()) return false;
    const bool launcher = manifest.Declares("launcher");
    if (launcher != (phase == ModHost::kBeforeLauncher)) return false;
    return ModSwitches::IsOn(manifest.id);
}

const char* Plural(size_t count) {
    return count == 1 ? "y" : "ies";
}

}  // namespace

namespace ModHost {

void LoadPhase(const std::vector<ModManifest>& manifests, int phase, void (*callback)()) {
    std::vector<const ModManifest*> selected;
    for (const ModManifest& manifest : manifests) {
        if (BelongsTo(manifest, phase)) selected.push_back(&manifest);
    }
    if (selected.empty()) return;

    Log::Separator();
    Log::Write(LogLevel::Info, "Loading %zu mod librar%s %s", selected.size(),
               Plural(selected.size()),
               phase == kBeforeLauncher ? "before the launcher" : "on the loading screen");
    for (const ModManifest* manifest : selected) {
        ModHandle* handle = ModHandle::New();
        std::string error;
        if (ModHandle::Load(handle, *manifest, error)) {
            FileLoaded(handle);
        } else {
            Log::Write(LogLevel::Error, "'%s' was not loaded: %s", manifest->id.c_str(),
                       error.c_str());
            FileFailure(manifest->id, error);
            ModHandle::Delete(handle);
        }
        if (callback != nullptr) callback();
    }

    // Totals of both phases so far.
    const size_t loaded = Loaded().size();
    const size_t attempted = loaded + FailureCount();
    Log::Write(LogLevel::Info, "%zu of %zu mod librar%s loaded", loaded, attempted,
               Plural(attempted));
    Log::Separator();
}

}  // namespace ModHost
