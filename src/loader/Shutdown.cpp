// The teardown and the final step. Each later step undoes what boot made, in its own order.
#include "loader/Shutdown.h"

#include "core/Availability.h"
#include "loader/Boot.h"
#include "core/FrameHook.h"
#include "core/Log.h"
#include "modhost/Amsi.h"
#include "modhost/ModCache.h"
#include "modhost/MenuRegisterAllHook.h"
#include "modhost/ModDiscovery.h"
#include "modhost/ModHost.h"
#include "modhost/ModSwitches.h"

namespace {

bool finalDone = false;

}  // namespace

namespace Shutdown {

void Run() {
    if (!Boot::IsBooted()) return;
    Log::Write(LogLevel::Info, "Vestrel shutting down");
    // Mods go first, while everything they registered with is still in place.
    ModHost::UnloadAll();
    MenuRegisterAllHook::Uninstall();
    FrameHook::Uninstall();
    Amsi::Stop();
    ModSwitches::Clear();
    // The icons the mods interface extracts are removed here, through
    // ModCache::RemoveExtractedFiles, once it keeps them.
    ModCache::CloseLiveMarker();
    Availability::Clear();
    ModDiscovery::Clear();
    Boot::ClearBooted();
}

bool Finished() { return finalDone; }

void Final() {
    if (finalDone) return;
    finalDone = true;
    Log::Close();
}

}  // namespace Shutdown
