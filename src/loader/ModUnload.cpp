// Unloading one mod: one list, in its fixed order, so that OxelShutdown comes after every
// registration of the mod was withdrawn and its kept settings were written, and before its
// library is freed. Ctrls are dropped before bonuses, and stage, ulk and shader before
// textures and sound: the order is the withdrawal's own, not the order boot installs in.
// From the first step on the mod can register nothing, and what its OxelShutdown changes
// goes back through the withdrawal run once more, which therefore must find nothing to do
// the second time round. Each step is guarded on its own: one that throws loses its own
// work, and the library is still freed and the record cleared.
#include "core/crash/Guard.h"
#include "core/frame/FrameLists.h"
#include "core/interop/InteropCapability.h"
#include "core/mods/ReleaseList.h"
#include "graphics/mmd/MmdCapability.h"
#include "graphics/render/RenderCapability.h"
#include "graphics/shader/ShaderCapability.h"
#include "graphics/sprite_font/SpriteFontCapability.h"
#include "graphics/stage/StageCapability.h"
#include "graphics/textures/TexturesCapability.h"
#include "graphics/ulk/UlkCapability.h"
#include "loader/CodeWithdrawal.h"
#include "loader/ModLifeCycle.h"
#include "loader/StepOrder.h"
#include "modhost/TransientCopy.h"
#include "modhost/block_expression/BlockDocs.h"
#include "modhost/files/FilesCapability.h"
#include "modhost/kept/KeptSettings.h"
#include "platform/Platform.h"
#include "progress/demo/DemoCapability.h"
#include "progress/level_editor/LevelEditorCapability.h"
#include "progress/sav/SavCapability.h"
#include "progress/scores/ScoresCapability.h"
#include "screens/config/ConfigCapability.h"
#include "screens/console/ConsoleCapability.h"
#include "screens/input/InputCapability.h"
#include "screens/launcher/LauncherCapability.h"
#include "screens/objects_menu/ObjectsMenuCapability.h"
#include "screens/shared/menus/RegisteredMenu.h"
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

struct UnloadStep {
    // Its place in the unload; a step of several parts has a line for each.
    int number;
    // What the step withdraws, and what is lost when it throws, as the guard's line names it.
    const char* what;
    // Null: the capability is not built yet, and its line keeps the step's place.
    void (*run)(ModHandle& handle);
};

constexpr void (*kNotBuilt)(ModHandle&) = nullptr;

// The last step of the withdrawal; OxelShutdown is the next.
constexpr int kLastWithdrawal = 25;

void Withdraw(ModHandle& handle);

constexpr UnloadStep kSteps[] = {
    {1, "the update list entries of a mod being unloaded",
     [](ModHandle& handle) { UpdateList::Remove(&handle); }},
    // Its launcher handlers; their release entries then find nothing.
    {2, "the launcher handlers of a mod being unloaded", &LauncherCapability::DropMod},
    // Its menu subscriptions; what it built stays in the game's menus.
    {2, "the menu-element handlers of a mod being unloaded",
     [](ModHandle& handle) { ObjectsMenuCapability::DropMod(&handle); }},
    // Its registered menus retired: disabled and out of the game's menu manager.
    {3, "the registered menus of a mod being unloaded",
     [](ModHandle& handle) { RegisteredMenus::DropMod(&handle); }},
    // Every block document and binding of the mod freed.
    {4, "the block documents of a mod being unloaded",
     [](ModHandle& handle) { BlockDocs::DropMod(&handle); }},
    // Its commands taken out of the game's console and out of the command map.
    {5, "the console commands of a mod being unloaded",
     [](ModHandle& handle) { ConsoleCapability::DropMod(&handle); }},
    // Its render callbacks, from every list; the patched slots and swapped pointers stay.
    {6, "the render callbacks of a mod being unloaded", &RenderCapability::DropMod},
    {7, "the world changes of a mod being unloaded", &WorldCapability::DropMod},
    // The ctrls' drop withdraws the mod's object kinds, whichever capability registered them,
    // so their placements are no longer built.
    {8, "the ctrls of a mod being unloaded", &CtrlsCapability::DropMod},
    {9, "the bonuses of a mod being unloaded", &BonusesCapability::DropMod},
    // The first five slots go back into the player's record before the game's code does.
    {10, "the inventory claims and slot count of a mod being unloaded",
     &InventoryCapability::DropMod},
    {11, "the HUD values of a mod being unloaded", &HudCapability::DropMod},
    {12, "the monsters of a mod being unloaded", &MonstersCapability::DropMod},
    {13, "the models of a mod being unloaded", &MmdCapability::DropMod},
    // The halves of the frame it holds go back to the game from the next frame on.
    {14, "the stage claims of a mod being unloaded", &StageCapability::DropMod},
    {15, "the ulk models of a mod being unloaded", &UlkCapability::DropMod},
    {16, "the shaders of a mod being unloaded", &ShaderCapability::DropMod},
    // Its queued texts, its draw-overs (the game fonts get their data back), then its fonts,
    // with the draw-overs and texts of other mods that use them.
    {17, "the sprite fonts of a mod being unloaded", &SpriteFontCapability::DropMod},
    // Its stand-ins end, the textures it changed first get their pixels back and what it
    // loaded or made is given back to the game.
    {17, "the textures of a mod being unloaded",
     [](ModHandle& handle) { TexturesCapability::DropMod(&handle); }},
    // Its voices stopped, then its room sound changes of the loaded level put back.
    {17, "the sounds of a mod being unloaded", &SoundCapability::DropMod},
    {18, "the player handlers and holds of a mod being unloaded", &PlayerCapability::DropMod},
    {19, "the camera holds of a mod being unloaded", &CameraCapability::DropMod},
    {20, "the particles of a mod being unloaded", &ParticlesCapability::DropMod},
    // Its served files: the game gets an earlier mod's copy, an override or its own file
    // from the next request on.
    {21, "the served files of a mod being unloaded",
     [](ModHandle& handle) { FilesCapability::DropMod(&handle); }},
    // Its kept variables follow the values it leaves; those it changed first get the player's.
    {22, "the config values of a mod being unloaded",
     [](ModHandle& handle) { ConfigCapability::DropMod(&handle); }},
    // Its kept entries take the values they have, then its changes to the score table are
    // undone, the last first.
    {22, "the scores of a mod being unloaded", &ScoresCapability::DropMod},
    // Its opened and closed levels go back to the player's state (a kept state takes the live
    // one first), its blocks and slot handlers go; its level changes stay.
    {22, "the level-pack changes of a mod being unloaded", &SavCapability::DropMod},
    // Its hold, screen changes, brush edits and handlers go; its brushes and groups leave the
    // palette, the others renumbered.
    {22, "the level-editor handlers of a mod being unloaded", &LevelEditorCapability::DropMod},
    // Its handlers and suppression go, its added scripts leave the list, and the script bytes
    // it changed first get their saved bytes back.
    {22, "the demo handlers of a mod being unloaded", &DemoCapability::DropMod},
    // Its presses, holds and mouse claim end; the player's bindings come back.
    {22, "the key bindings of a mod being unloaded",
     [](ModHandle& handle) { InputCapability::DropMod(&handle); }},
    // Its kept settings written, then its record forgotten, also when the write throws.
    {23, "the kept settings of a mod being unloaded",
     [](ModHandle& handle) {
         Guard::Run("writing the kept settings of a mod being unloaded",
                    [&] { KeptSettings::Write(&handle); });
         KeptSettings::Erase(&handle);
     }},
    // Its direct hooks come off before the release list runs, so their release entries then
    // find nothing; the game bytes it wrote are put back with them.
    {24, "the direct hooks of a mod being unloaded", &InteropCapability::DropMod},
    {25, "the release list of a mod being unloaded",
     [](ModHandle& handle) { ReleaseList::ReleaseAll(handle.releases); }},
    {26, "the OxelShutdown of a mod being unloaded",
     [](ModHandle& handle) {
         // Cleared before the call, so that it runs once whatever it does.
         const OxelShutdownFunction shutdown = handle.initSucceeded ? handle.oxelShutdown
                                                                    : nullptr;
         handle.initSucceeded = false;
         handle.oxelShutdown = nullptr;
         if (shutdown == nullptr) return;
         shutdown();
         // What it changed there (a cvar, a binding) goes back as the withdrawal left it.
         Withdraw(handle);
     }},
    // Another mod's handle may have come with a routine of this library.
    {27, "the registrations in the code of a mod being unloaded",
     [](ModHandle& handle) { CodeWithdrawal::Run(handle.module); }},
    {27, "freeing the library of a mod being unloaded",
     [](ModHandle& handle) {
         const Platform::ModuleHandle module = handle.module;
         handle.module = nullptr;
         if (module != nullptr) Platform::FreeLibrary(module);
     }},
    {28, "the transient copy of a mod being unloaded",
     [](ModHandle& handle) { TransientCopy::Drop(handle); }},
    {29, "clearing the record of a mod being unloaded",
     [](ModHandle& handle) {
         handle.id.clear();
         handle.version.clear();
         handle.host = OxelHost{};
     }},
};

static_assert(StepsInOrder(kSteps), "the unload's steps keep their order");

void Run(const UnloadStep& step, ModHandle& handle) {
    if (step.run != nullptr) Guard::Run(step.what, [&] { step.run(handle); });
}

void Withdraw(ModHandle& handle) {
    for (const UnloadStep& step : kSteps) {
        if (step.number <= kLastWithdrawal) Run(step, handle);
    }
}

}  // namespace

void ModLifeCycle::Unload(ModHandle* handle) {
    if (handle == nullptr) return;
    handle->unloading = true;
    for (const UnloadStep& step : kSteps) Run(step, *handle);
    // The record is blank again, as New made it.
    handle->unloading = false;
}
