// The boot sequence. Its order is fixed: paths, log, banner, the mods folder, the game
// check, then what the game may be given. Nothing in the game is touched before the check.
#include "loader/Boot.h"

#include "core/crash/CrashReport.h"
#include "core/crash/Guard.h"
#include "core/frame/FrameLists.h"
#include "core/game/GameFunctions.h"
#include "core/game/GameThread.h"
#include "core/game/HostModule.h"
#include "core/game/Signatures.h"
#include "core/log/Log.h"
#include "core/text/Paths.h"
#include "loader/AppShutdownHook.h"
#include "loader/Banner.h"
#include "loader/Capabilities.h"
#include "loader/ModLifeCycle.h"
#include "loader/Shutdown.h"
#include "modhost/Amsi.h"
#include "modhost/LiveSwitching.h"
#include "modhost/MenuRegisterAllHook.h"
#include "modhost/ModCache.h"
#include "modhost/ModDiscovery.h"
#include "modhost/ModHost.h"
#include "modhost/ModSwitches.h"
#include "modhost/ModsInterface.h"
#include "modhost/Overrides.h"
#include "modhost/files/PackageHook.h"
#include "modhost/kept/KeptSettings.h"

namespace {

bool booted = false;

}  // namespace

namespace Boot {

bool IsBooted() { return booted; }
void ClearBooted() { booted = false; }

bool Run() {
    if (booted) return true;
    // Before anything can load or unload a mod: how one is brought up and taken down.
    ModLifeCycle::Register();
    // After the final step the log and its lock are gone for good; booting again would
    // replace the log of the session that just ended.
    if (Shutdown::Finished()) return false;
    // The starter boots the loader on the game's thread; mods are served on it alone.
    GameThread::Adopt();
    // Without its own file names the loader knows no folder: no log, and a later call
    // starts again.
    if (!Guard::Run("the loader's paths", false, [] { return Paths::Init(); })) return false;
    Guard::Run("the opening of the log", [] { Log::Open(Paths::LogFile()); });
    booted = true;

    Guard::Run("the banner", [] { Banner::Write(); });
    // First in the vectored chain, so every crash from here on is reported before any other
    // handler sees it.
    Guard::Run("registering the crash report", [] { CrashReport::Install(); });

    // Each step before the game check costs only itself when it throws: the game is still
    // untouched and the mods may still come up.
    Guard::Run("the sweep of the mod cache", [] { ModCache::Sweep(); });
    Guard::Run("the start of the antivirus scan", [] { Amsi::Start(); });
    Guard::Run("the reading of enabled.cfg", [] { ModSwitches::Read(); });

    // A folder that cannot be searched costs the mods, not the boot.
    if (!Guard::Run("the search of the mods folder", false,
                    [] { return ModDiscovery::Discover(Paths::ModsFolder()); })) {
        Log::Write(LogLevel::Error, "Mod discovery failed, no mods will be loaded");
        ModDiscovery::Clear();
    }
    Guard::Run("the load order's lines", [] {
        LoadOrder::Write(ModDiscovery::Manifests(), ModDiscovery::RejectedCount());
    });

    // An unknown build is left exactly as it is: nothing is hooked, installed or loaded, and
    // the booted flag stays set so a later call does not try again.
    const bool known = Guard::Run("the game check", false, [] {
        return HostModule::Check() && Signatures::ResolveAll() && GameFunctions::Bind();
    });
    if (!known) {
        Log::Write(LogLevel::Error,
                   "This is not the game Vestrel was built for. No mods are loaded and the "
                   "process is left exactly as it was.");
        return false;
    }

    // The files mods ship replace the game's; the hook that serves them is placed here or
    // never: without anything to serve at boot, the game's routine is left alone.
    Guard::Run("the resource overrides", [] {
        Overrides::Build();
        if (Overrides::Count() > 0) PackageHook::Install();
    });

    // The kept-settings flush heads the post-update list whatever skip.txt says: it belongs
    // between frame and console, and no install before console's adds to that list.
    Guard::Run("the kept-settings flush",
               [] { PostUpdateCallbackList::Append(&KeptSettings::FlushTick); });
    Capabilities::InstallAll();
    // Last of the frame-callback list, after every capability's own entries: a switch is
    // applied after the frame's other per-frame work and before the mods' updates. The mods
    // table, which every mod gets, is made known before the first mod is loaded.
    Guard::Run("the worker that applies queued mod switches",
               [] { FrameCallbackList::Append(&LiveSwitching::ReloadQueuedMods); });
    Guard::Run("the mods table", [] { Mods::Provide(); });
    Guard::Run("the capabilities' summary", [] { Capabilities::WriteSummary(); });

    // launcher mods now, before the game's launcher dialog; the rest when the game first
    // registers its menus. Without that hook they stay unloaded: boot goes on regardless.
    ModHost::LoadPhase(ModDiscovery::Manifests(), ModHost::kBeforeLauncher, nullptr);
    Guard::Run("the hook that loads mods on the loading screen",
               [] { MenuRegisterAllHook::Install(ModDiscovery::Manifests()); });
    // Last: the game's own exit tears the loader down with it. Without this hook only
    // Vestrel_Shutdown does.
    Guard::Run("the hook that tears the loader down at the game's exit",
               [] { AppShutdownHook::Install(); });
    return true;
}

}  // namespace Boot
