// Unloading one mod. The steps run in a fixed order so that OxelShutdown comes after every
// registration of the mod was withdrawn and before its library is freed; each step finds
// nothing to do the second time round. Each step is guarded on its own: one that throws loses
// its own work, and the library is still freed and the record still cleared.
#include "core/DirectInterface.h"
#include "core/FrameLists.h"
#include "core/Guard.h"
#include "core/KindRegistry.h"
#include "core/ModHandle.h"
#include "core/ReleaseList.h"
#include "modhost/BlockDocs.h"
#include "modhost/FilesInterface.h"
#include "platform/Platform.h"
#include "screens/RenderInterface.h"

namespace {

struct UnloadStep {
    // What is lost when the step throws, as the guard's line names it.
    const char* what;
    void (*run)(ModHandle& handle);
};

// Each capability withdraws what the mod registered with it between the update list and the
// release list, in install order, once it has something to withdraw.
constexpr UnloadStep kSteps[] = {
    {"the update list entries of a mod being unloaded",
     [](ModHandle& handle) { UpdateList::Remove(&handle); }},
    // Every block document and binding of the mod freed.
    {"the block documents of a mod being unloaded",
     [](ModHandle& handle) { BlockDocs::DropMod(&handle); }},
    // Its render callbacks, from every list; the patched slots and swapped pointers stay.
    {"the render callbacks of a mod being unloaded", &Render::DropMod},
    // Its object kinds, whichever capability registered them; their placements are no
    // longer built.
    {"the object kinds of a mod being unloaded",
     [](ModHandle& handle) { KindRegistry::DropMod(&handle); }},
    // Its served files: the game gets an earlier mod's copy, an override or its own file
    // from the next request on.
    {"the served files of a mod being unloaded",
     [](ModHandle& handle) { Files::DropMod(&handle); }},
    // Its direct hooks come off before the release list runs, so their release entries then
    // find nothing; the game bytes it wrote are put back with them.
    {"the direct hooks of a mod being unloaded", &Interop::DropMod},
    {"the release list of a mod being unloaded",
     [](ModHandle& handle) { ReleaseList::ReleaseAll(handle.releases); }},
    {"the OxelShutdown of a mod being unloaded",
     [](ModHandle& handle) {
         // Cleared before the call, so that it runs once whatever it does.
         const OxelShutdownFunction shutdown = handle.initSucceeded ? handle.oxelShutdown
                                                                    : nullptr;
         handle.initSucceeded = false;
         handle.oxelShutdown = nullptr;
         if (shutdown != nullptr) shutdown();
     }},
    {"freeing the library of a mod being unloaded",
     [](ModHandle& handle) {
         const Platform::ModuleHandle module = handle.module;
         handle.module = nullptr;
         if (module != nullptr) Platform::FreeLibrary(module);
     }},
    {"the transient copy of a mod being unloaded",
     [](ModHandle& handle) { handle.DropTransientCopy(); }},
    {"clearing the record of a mod being unloaded",
     [](ModHandle& handle) {
         handle.id.clear();
         handle.version.clear();
         handle.host = OxelHost{};
     }},
};

}  // namespace

void ModHandle::Unload(ModHandle* handle) {
    if (handle == nullptr) return;
    for (const UnloadStep& step : kSteps) {
        Guard::Run(step.what, [&] { step.run(*handle); });
    }
}
