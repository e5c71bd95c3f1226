// The teardown and the final step. Each later step undoes what boot made, in its own order,
// and each is guarded on its own: a step that throws loses its own work, never a hook's
// removal or the booted flag's clearing that come after it.
#include "loader/Shutdown.h"

#include "core/Availability.h"
#include "core/CrashReport.h"
#include "core/D3d8.h"
#include "core/DirectInterface.h"
#include "core/FrameHook.h"
#include "core/Guard.h"
#include "core/KindRegistry.h"
#include "core/Log.h"
#include "loader/Boot.h"
#include "modhost/Amsi.h"
#include "modhost/MenuRegisterAllHook.h"
#include "modhost/ModCache.h"
#include "modhost/ModDiscovery.h"
#include "modhost/ModHost.h"
#include "modhost/ModSwitches.h"
#include "modhost/Overrides.h"
#include "modhost/PackageHook.h"
#include "screens/RenderInterface.h"

namespace {

bool finalDone = false;

struct TeardownStep {
    // What is lost when the step throws, as the guard's line names it.
    const char* what;
    void (*run)();
};

constexpr TeardownStep kSteps[] = {
    {"the teardown's first line",
     [] { Log::Write(LogLevel::Info, "Vestrel shutting down"); }},
    // Mods go first, while everything they registered with is still in place.
    {"unloading the mods at the teardown", &ModHost::UnloadAll},
    {"removing the Menu_RegisterAll hook", &MenuRegisterAllHook::Uninstall},
    // The game opens its own files again from here on.
    {"removing the Package_OpenFile hook", &PackageHook::Uninstall},
    // The Direct3D 8 object's and device's function tables get their routines back.
    {"removing the Direct3D 8 hooks", &D3d8::Unhook},
    {"removing the Game_FrameTick hook", &FrameHook::Uninstall},
    // Object kinds: the game's routine back in the placement slot, every kind and borrow
    // forgotten.
    {"putting back the placement slot", &KindRegistry::Shutdown},
    // Render: the draw pointers, element slots and frame detours put back, its lists and
    // the present lists emptied, its table zeroed.
    {"taking out the render interface", &Render::Uninstall},
    // Mods' detours and the game bytes they wrote, should any be left after the mods went.
    {"removing the direct hooks", &Interop::Uninstall},
    // No file request is answered from the archives any more; they close with the manifests.
    {"emptying the override map", &Overrides::Clear},
    {"stopping AMSI", &Amsi::Stop},
    {"forgetting the mod switches", &ModSwitches::Clear},
    // The icons the mods interface extracts are removed here, through
    // ModCache::RemoveExtractedFiles, once it keeps them.
    {"closing the live marker", &ModCache::CloseLiveMarker},
    {"emptying the availability list", &Availability::Clear},
    {"forgetting the discovered mods", &ModDiscovery::Clear},
    {"clearing the booted flag", &Boot::ClearBooted},
};

}  // namespace

namespace Shutdown {

void Run() {
    if (!Boot::IsBooted()) return;
    for (const TeardownStep& step : kSteps) Guard::Run(step.what, step.run);
}

bool Finished() { return finalDone; }

void Final() {
    if (finalDone) return;
    finalDone = true;
    // The Direct3D 8 object may be hooked without a boot, whose teardown would remove it.
    Guard::Run("removing the Direct3D 8 hooks", [] { D3d8::Unhook(); });
    // The crash report goes before the log it writes to.
    Guard::Run("removing the crash report's handler", [] { CrashReport::Remove(); });
    Guard::Run("stopping the symbol engine", [] { CrashReport::CleanupSymbols(); });
    Log::Close();
}

}  // namespace Shutdown
