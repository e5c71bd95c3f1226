// The teardown and the final step. The teardown is one list, in its fixed order: the mods go
// first, while everything they registered with is still in place; then each capability is
// taken out again (hooks removed, slots, pointers and bytes put back, lists emptied, tables
// zeroed); the mods folder's state goes last, and the booted flag with it. Each step is
// guarded on its own: one that throws loses its own work, never a hook's removal or the
// booted flag's clearing that come after it. A step that acts on a game slot or pointer does
// so only when its capability was installed in this boot, so the teardown of a boot refused
// at the game check touches no game memory.
#include "loader/Shutdown.h"

#include "core/crash/CrashReport.h"
#include "core/crash/Guard.h"
#include "core/frame/FrameCapability.h"
#include "core/frame/FrameStamp.h"
#include "core/hooks/D3d8.h"
#include "core/interop/InteropCapability.h"
#include "core/log/Log.h"
#include "core/mods/Availability.h"
#include "core/mods/KindRegistry.h"
#include "graphics/mmd/MmdCapability.h"
#include "graphics/render/RenderCapability.h"
#include "graphics/shader/ShaderCapability.h"
#include "graphics/sprite_font/SpriteFontCapability.h"
#include "graphics/stage/StageCapability.h"
#include "graphics/textures/TexturesCapability.h"
#include "graphics/ulk/UlkCapability.h"
#include "loader/AppShutdownHook.h"
#include "loader/Boot.h"
#include "loader/StepOrder.h"
#include "mod_screen/ModScreenCapability.h"
#include "modhost/Amsi.h"
#include "modhost/IconMap.h"
#include "modhost/LiveSwitching.h"
#include "modhost/MenuRegisterAllHook.h"
#include "modhost/ModCache.h"
#include "modhost/ModDiscovery.h"
#include "modhost/ModHost.h"
#include "modhost/ModSwitches.h"
#include "modhost/Overrides.h"
#include "modhost/files/PackageHook.h"
#include "progress/demo/DemoCapability.h"
#include "progress/level_editor/LevelEditorCapability.h"
#include "progress/sav/SavCapability.h"
#include "progress/scores/ScoresCapability.h"
#include "screens/box_menu/BoxMenuCapability.h"
#include "screens/config/ConfigWriteHook.h"
#include "screens/console/ConsoleCapability.h"
#include "screens/input/InputCapability.h"
#include "screens/launcher/LauncherCapability.h"
#include "screens/objects_menu/ObjectsMenuCapability.h"
#include "world/bonuses/BonusesCapability.h"
#include "world/camera/CameraCapability.h"
#include "world/ctrls/CtrlsCapability.h"
#include "world/hud/HudCapability.h"
#include "world/inventory/InventoryCapability.h"
#include "world/monsters/MonstersCapability.h"
#include "world/particles/ParticlesCapability.h"
#include "world/player/PlayerCapability.h"
#include "world/sound/SoundCapability.h"
#include "world/world/WorldCapability.h"

namespace {

bool finalDone = false;

struct TeardownStep {
    // Its place in the teardown; a step of several parts has a line for each.
    int number;
    // What the step does, and what is lost when it throws, as the guard's line names it.
    const char* what;
    // Null: the capability is not built yet, and its line keeps the step's place.
    void (*run)();
};

constexpr void (*kNotBuilt)() = nullptr;

// The booted flag's test, before every step here, is Shutdown::Run's own.
constexpr TeardownStep kSteps[] = {
    {2, "the teardown's first line", [] { Log::Write(LogLevel::Info, "Vestrel shutting down"); }},
    {3, "unloading the mods, the last loaded first", &ModHost::UnloadAll},
    {4, "the mod screen: the game byte and the cursor put back, its icon textures released",
     &ModScreenCapability::Shutdown},
    {5, "removing the Menu_RegisterAll hook", &MenuRegisterAllHook::Uninstall},
    {5, "the reload worker's flag that it opened the game's loading dialog cleared",
     &LiveSwitching::ForgetLoadingScreen},
    // The game opens its own files again from here on.
    {6, "removing the Package_OpenFile hook", &PackageHook::Uninstall},
    // The Direct3D 8 object's and device's function tables get their routines back.
    {7, "removing the Direct3D 8 hooks", &D3d8::Unhook},
    // Inside the game's exit the hook stays until its detour has called the game's routine.
    {8, "removing the App_Shutdown hook", &AppShutdownHook::Uninstall},
    // The launcher dialog's five detours come off and its handlers are forgotten.
    {9, "removing the launcher hooks", &LauncherCapability::Uninstall},
    {9, "objects_menu: its uninstall", &ObjectsMenuCapability::Uninstall},
    // The menus mods registered forgotten, those retired destroyed where the game no longer
    // holds them.
    {10, "box_menu: its menus destroyed, its state and table zeroed", &BoxMenuCapability::Uninstall},
    {11, "removing the Game_FrameTick hook and emptying the frame lists", &FrameCapability::Uninstall},
    // Every command the loader handed the game comes out of its console again.
    {12, "console: the mods' commands taken out of the game's console, the table zeroed",
     &ConsoleCapability::Uninstall},
    {13, "hud: the game's HUD values put back, the table zeroed",
     &HudCapability::Uninstall},
    {14, "monsters: its uninstall", &MonstersCapability::Uninstall},
    {15, "ulk: its models destroyed and its lists emptied", &UlkCapability::Uninstall},
    {16, "shader: its shaders deleted on the device, its fallback texture released",
     &ShaderCapability::Shutdown},
    {17, "mmd: its uninstall", &MmdCapability::Uninstall},
    {18, "textures: the LoadOrFindTexture hook removed, its lists emptied, the table zeroed",
     &TexturesCapability::Uninstall},
    {19, "sound: its lists emptied, its array backups destroyed, the table zeroed",
     &SoundCapability::Uninstall},
    {20, "player: the player's think and kill routines put back, its hooks removed",
     &PlayerCapability::Uninstall},
    {21, "ctrls, first half: the objects' think and touch routines put back, last relay first",
     &CtrlsCapability::PutBackRoutines},
    // While the world still knows the level: no bonus entity keeps a routine of the loader's.
    {21, "bonuses: the bonus entities' think and touch routines put back or neutralised",
     &BonusesCapability::PutBackRoutines},
    // The game's routine back in the placement slot, every kind and borrow forgotten.
    {22, "putting back the placement slot", &KindRegistry::Shutdown},
    {23, "ctrls, second half: its hook removed, its lists and saved properties destroyed",
     &CtrlsCapability::Uninstall},
    // Its detours come off here too, not at the library's unload after the log has closed.
    {24, "particles: the game's allocator pointers put back, its detours removed",
     &ParticlesCapability::Uninstall},
    {25, "camera: the game's look-at pointer put back, its three hooks removed",
     &CameraCapability::Uninstall},
    // The draw pointers, element slots and frame detours put back, its lists and the present
    // lists emptied, its table zeroed.
    {26, "render: its uninstall", &RenderCapability::Uninstall},
    // The three level hooks come off here, so none of them outlives the log.
    {26, "world: its uninstall", &WorldCapability::Uninstall},
    // Mods' detours and the game bytes they wrote, should any be left after the mods went.
    {27, "removing the direct hooks", &InteropCapability::Uninstall},
    // Put back only while they still hold ours: a later subclasser calls on through ours.
    {28, "input: the window procedure and the keyboard import slot put back, its hook removed",
     &InputCapability::Uninstall},
    // Brush names, colours, icons and the palette's groups back; the key slot back while it
    // holds ours; the table zeroed.
    {29, "level_editor: its uninstall", &LevelEditorCapability::Uninstall},
    {30, "demo: the saved script bytes written back, its four hooks removed", &DemoCapability::Uninstall},
    {31, "sprite_font: the game's fonts put back, its hook removed", &SpriteFontCapability::Uninstall},
    // The game state's four slots get the game's routines back, while they still hold ours.
    {32, "stage: its uninstall", &StageCapability::Uninstall},
    // The hooks these capabilities keep for the process come off here as well: left to the
    // library's unload they would go after the log has closed, unrecorded. Their tables stay;
    // files keeps no hook of its own (the Package_OpenFile hook comes off above).
    {32, "bonuses: its hooks removed", &BonusesCapability::Uninstall},
    {32, "inventory: its hooks removed", &InventoryCapability::Uninstall},
    {32, "config: its hooks removed", &ConfigWriteHook::Uninstall},
    {32, "scores: its hooks removed", &ScoresCapability::RemoveHooks},
    {32, "sav: its hooks removed", &SavCapability::RemoveHooks},
    // No file request is answered from the archives any more; they close with the manifests.
    {33, "emptying the override map", &Overrides::Clear},
    {33, "stopping AMSI", &Amsi::Stop},
    {33, "forgetting the mod switches", &ModSwitches::Clear},
    // Unless another copy of the game holds a live marker: it may be showing them.
    {34, "the icons extracted into the cache deleted and their map emptied",
     &IconMap::RemoveFiles},
    {34, "emptying the reload queue", &LiveSwitching::Clear},
    {35, "closing the live marker and removing the cache folder", &ModCache::CloseLiveMarker},
    {36, "emptying the availability list", &Availability::Clear},
    {36, "forgetting the discovered mods", &ModDiscovery::Clear},
    {36, "clearing the booted flag", &Boot::ClearBooted},
};

static_assert(StepsInOrder(kSteps), "the teardown's steps keep their order");

}  // namespace

namespace Shutdown {

void Run() {
    if (!Boot::IsBooted()) return;
    // A game shutting down may free what was checked in its last frame.
    FrameStamp::Stop();
    for (const TeardownStep& step : kSteps) {
        if (step.run != nullptr) Guard::Run(step.what, step.run);
    }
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
    // The file flushed and closed, the console freed, the lock deleted.
    Log::Close();
}

}  // namespace Shutdown
