// The capability table and boot's install step. A capability counts as available only when
// skip.txt does not name it and its install succeeded.
#include "loader/Capabilities.h"

#include <string>

#include "core/Availability.h"
#include "core/interop/DirectInterface.h"
#include "core/frame/FrameHook.h"
#include "core/Guard.h"
#include "core/Log.h"
#include "core/SkipList.h"
#include "graphics/textures/TexturesInterface.h"
#include "modhost/blocks/BlockDocumentInterface.h"
#include "modhost/files/FilesInterface.h"
#include "screens/config/ConfigInterface.h"
#include "screens/console/ConsoleInterface.h"
#include "screens/input/InputInterface.h"
#include "screens/launcher/LauncherInterface.h"
#include "screens/menus/MenuInterface.h"
#include "screens/menus/MenuNavigationInterface.h"
#include "mod_screen/ModScreen.h"
#include "graphics/render/RenderInterface.h"
#include "graphics/stage/StageInterface.h"
#include "graphics/fonts/SpriteFontInterface.h"
#include "graphics/ulk/UlkInterface.h"
#include "graphics/shaders/ShaderInterface.h"
#include "loader/MmdEntities.h"
#include "progress/demo/DemoCapability.h"
#include "progress/level_editor/LevelEditorCapability.h"
#include "progress/sav/ProgressCapability.h"
#include "progress/scores/ScoresCapability.h"
#include "world/camera/CameraInterface.h"
#include "world/ctrls/CtrlsInterface.h"
#include "world/hud/HudInterface.h"
#include "world/particles/ParticlesInterface.h"
#include "world/sound/SoundInterface.h"
#include "world/bonuses/BonusesInterface.h"
#include "world/monsters/MonstersInterface.h"
#include "world/inventory/InventoryInterface.h"
#include "world/player/PlayerInterface.h"
#include "world/world/WorldInterface.h"

namespace Capabilities {

namespace {

constexpr Row kTable[kCount] = {
    {"launcher", &Launcher::Install, false},
    {"objects_menu", &ObjectsMenu::Install, false},
    {"box_menu", &MenuNavigation::Install, false},
    {"frame", &FrameHook::Install, false},
    {"console", &Console::Install, false},
    {"render", &Render::Install, false},
    {"world", &WorldCapability::Install, false},
    {"bonuses", &BonusesCapability::Install, false},
    {"inventory", &InventoryCapability::Install, false},
    {"hud", &HudCapability::Install, false},
    {"monsters", &MonstersCapability::Install, false},
    {"mmd", &MmdEntities::Install, false},
    {"textures", &Textures::Install, false},
    {"sound", &SoundCapability::Install, false},
    {"player", &PlayerCapability::Install, false},
    {"ctrls", &CtrlsCapability::Install, false},
    {"camera", &CameraCapability::Install, false},
    {"particles", &ParticlesCapability::Install, false},
    {"files", &Files::Install, false},
    {"config", &Config::Install, false},
    {"scores", &ScoresCapability::Install, false},
    {"sav", &Progress::Install, false},
    {"interop", &Interop::Install, false},
    {"input", &Input::Install, false},
    {"level_editor", &LevelEditor::Install, false},
    {"demo", &Demo::Install, false},
    {"sprite_font", &SpriteFonts::Install, false},
    {"stage", &Stage::Install, false},
    {"ulk", &UlkCapability::Install, false},
    {"shader", &ShaderCapability::Install, false},
    {"mod_screen", &ModScreen::Install, false},
    {"block_expression", &BlockDocumentTable::Provide, true},
};

}  // namespace

const Row (&Table())[kCount] { return kTable; }

void InstallAll() {
    for (const Row& row : kTable) {
        // An install that throws costs its own capability, which then counts as unavailable;
        // one whose record cannot be kept is unknown, so mods requiring it are refused.
        Guard::Run("a capability's install (it counts as unavailable)", [&] {
            bool ok = row.alwaysAvailable;
            if (ok && row.install != nullptr) {
                // Such a row's install only hands its table over; skip.txt has no say in it.
                Guard::Run("a capability's table", [&] { row.install(); });
            }
            if (!ok) {
                ok = Guard::Run("a capability's install (it counts as unavailable)", false, [&] {
                    return !SkipList::Contains(row.name) && row.install != nullptr &&
                           row.install();
                });
            }
            Availability::Set(row.name, ok);
        });
    }
}

void WriteSummary() {
    std::string missing;
    for (const Availability& entry : Availability::List()) {
        if (entry.available) continue;
        if (!missing.empty()) missing += ", ";
        missing += entry.name;
    }
    if (!missing.empty()) {
        Log::Write(LogLevel::Warn,
                   "These subsystems are not available and mods needing them will be refused: %s",
                   missing.c_str());
    } else {
        Log::Write(LogLevel::Info, "All %zu subsystems are available",
                   Availability::List().size());
    }
}

}  // namespace Capabilities
