// One load phase: the switched-on mods with a library that belong to it, each brought up on
// a new handle and filed as loaded or failed. A mod's failure is its own, also when an
// exception cut its load short: it is counted, remembered and logged, whatever was
// half-loaded is unloaded, and the phase goes on with the next mod.
#include <string>
#include <vector>

#include "core/crash/Guard.h"
#include "core/log/Log.h"
#include "core/mods/ModHandle.h"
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
    // A switch applied on a frame before the game registered its menus may have brought the
    // mod up already: it is never loaded twice.
    return ModSwitches::IsOn(manifest.id) && !ModHost::IsLoaded(manifest.id);
}

const char* Plural(size_t count) {
    return count == 1 ? "y" : "ies";
}

// A new handle, loaded and filed; a handle that did not come up is deleted and its failure
// filed, with the exception's reason when one cut the load short.
void LoadOne(const ModManifest& manifest) {
    ModHandle* handle = nullptr;
    bool filed = false;
    std::string error;
    Guard::Reason reason;
    const bool ran = Guard::Attempt(reason, [&] {
        handle = ModHandle::New();
        if (ModHandle::Load(handle, manifest, error)) {
            ModHost::FileLoaded(handle);
            filed = true;
        }
    });
    if (filed) return;

    // A handle that loaded but could not be filed goes too: nothing stays mapped unowned.
    ModHandle::Delete(handle);
    char cutShort[ModHandle::kCutShortSize];
    ModHandle::CutShortText(cutShort, reason);
    const char* text = ran ? error.c_str() : cutShort;
    ModHost::FileFailure(manifest.id, text);
    Log::Write(LogLevel::Error, "'%s' was not loaded: %s", manifest.id.c_str(), text);
}

void RunPhase(const std::vector<ModManifest>& manifests, int phase, void (*callback)()) {
    std::vector<const ModManifest*> selected;
    for (const ModManifest& manifest : manifests) {
        if (BelongsTo(manifest, phase)) selected.push_back(&manifest);
    }
    if (selected.empty()) return;

    Log::Separator();
    Log::Write(LogLevel::Info, "Loading %zu mod librar%s %s", selected.size(),
               Plural(selected.size()),
               phase == ModHost::kBeforeLauncher ? "before the launcher"
                                                 : "on the loading screen");
    for (const ModManifest* manifest : selected) {
        Guard::Run("the outcome of a mod's load", [&] { LoadOne(*manifest); });
        if (callback != nullptr) callback();
    }

    // Totals of both phases so far.
    const size_t loaded = ModHost::Loaded().size();
    const size_t attempted = loaded + ModHost::FailureCount();
    Log::Write(LogLevel::Info, "%zu of %zu mod librar%s loaded", loaded, attempted,
               Plural(attempted));
    Log::Separator();
}

}  // namespace

namespace ModHost {

void LoadPhase(const std::vector<ModManifest>& manifests, int phase, void (*callback)()) {
    Guard::Run("a load phase (the mods it had not reached stay unloaded)",
               [&] { RunPhase(manifests, phase, callback); });
}

}  // namespace ModHost
