// Applying one mod's switch while the game runs. A mod switched off leaves the loaded list
// before its unload starts: whatever its OxelShutdown sets off (a switch, a query of its own
// state, even the game's exit and the loader's teardown with it) no longer finds it there,
// so it is unloaded and destroyed exactly once, here.
#include <string>

#include "core/crash/Guard.h"
#include "core/log/Log.h"
#include "core/mods/ModHandle.h"
#include "modhost/ModHost.h"
#include "modhost/ModManifest.h"
#include "modhost/ModSwitches.h"

namespace {

bool BringUp(const ModManifest& manifest, std::string& error) {
    // The mod's OxelInit may end the game, whose teardown destroys the manifest list: the id
    // is taken before it runs.
    const std::string id = manifest.id;
    ModHandle* handle = ModHandle::New();
    bool filed = false;
    if (ModHandle::Load(handle, manifest, error)) {
        // A handle that loaded but could not be filed goes too: nothing stays mapped unowned.
        filed = Guard::Run("filing a mod brought up while the game runs", false, [&] {
            ModHost::FileLoaded(handle);
            return true;
        });
        if (!filed) error = "it could not be filed among the loaded mods";
    }
    if (!filed) {
        ModHandle::Delete(handle);
        ModHost::FileFailure(id, error.c_str());
        return false;
    }
    ModHost::Failures().erase(id);
    Log::Write(LogLevel::Info, "'%s' was brought up while the game was running", id.c_str());
    return true;
}

}  // namespace

namespace ModHost {

bool ApplySwitch(const ModManifest& manifest, std::string& error) {
    error.clear();
    if (manifest.entry.empty()) return true;
    if (manifest.Declares("launcher")) {
        error = "it changes the launcher, which ran before the game window existed";
        return false;
    }
    const bool on = ModSwitches::IsOn(manifest.id);
    if (on && !IsLoaded(manifest.id)) return BringUp(manifest, error);
    if (!on) {
        // Its OxelShutdown may end the game and destroy the manifest list with it.
        const std::string id = manifest.id;
        ModHandle* handle = TakeOut(id);
        if (handle == nullptr) return true;
        ModHandle::Delete(handle);
        Log::Write(LogLevel::Info, "'%s' was taken down while the game was running",
                   id.c_str());
    }
    return true;
}

}  // namespace ModHost
