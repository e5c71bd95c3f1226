// The capability table and boot's install step. A capability counts as available only when
// skip.txt does not name it and its install succeeded.
#include "loader/Capabilities.h"

#include <string>

#include "core/crash/Guard.h"
#include "core/frame/FrameCapability.h"
#include "core/interop/InteropCapability.h"
#include "core/log/Log.h"
#include "core/mods/Availability.h"
#include "core/mods/SkipList.h"
#include "graphics/render/RenderCapability.h"
#include "graphics/shader/ShaderCapability.h"
#include "graphics/sprite_font/SpriteFontCapability.h"
#include "graphics/stage/StageCapability.h"
#include "graphics/textures/TexturesCapability.h"
#include "graphics/ulk/UlkCapability.h"
#include "loader/MmdEntities.h"
#include "mod_screen/ModScreenCapability.h"
#include "modhost/block_expression/BlockExpressionCapability.h"
#include "modhost/files/FilesCapability.h"
#include "progress/demo/DemoCapability.h"
#include "progress/level_editor/LevelEditorCapability.h"
#include "progress/sav/SavCapability.h"
#include "progress/scores/ScoresCapability.h"
#include "screens/box_menu/BoxMenuCapability.h"
#include "screens/config/ConfigCapability.h"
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

namespace Capabilities {

namespace {

// Holds the table of capabilities and turns each row into a recorded outcome. InstallAll walks the
// rows from top to bottom, so their order here is the install order, and stores one yes or no per
// name through Availability::Set. WriteSummary later reads that record back, not the table, so it
// has to run after InstallAll. The same record decides in BringUp whether a mod's required names
// are met, so a renamed row makes mods that require the old name be refused.
constexpr Row kTable[kCount] = {
    {"launcher", &LauncherCapability::Install, false},
    {"objects_menu", &ObjectsMenuCapability::Install, false},
    {"box_menu", &BoxMenuCapability::Install, false},
    {"frame", &FrameCapability::Install, false},
    {"console", &ConsoleCapability::Install, false},
    {"render", &RenderCapability::Install, false},
    {"world", &WorldCapability::Install, false},
    {"bonuses", &BonusesCapability::Install, false},
    {"inventory", &InventoryCapability::Install, false},
    {"hud", &HudCapability::Install, false},
    {"monsters", &MonstersCapability::Install, false},
    {"mmd", &MmdEntities::Install, false},
    {"textures", &TexturesCapability::Install, false},
    {"sound", &SoundCapability::Install, false},
    {"player", &PlayerCapability::Install, false},
    {"ctrls", &CtrlsCapability::Install, false},
    {"camera", &CameraCapability::Install, false},
    {"particles", &ParticlesCapability::Install, false},
    {"files", &FilesCapability::Install, false},
    {"config", &ConfigCapability::Install, false},
    {"scores", &ScoresCapability::Install, false},
    {"sav", &SavCapability::Install, false},
    {"interop", &InteropCapability::Install, false},
    {"input", &InputCapability::Install, false},
    {"level_editor", &LevelEditorCapability::Install, false},
    {"demo", &DemoCapability::Install, false},
    {"sprite_font", &SpriteFontCapability::Install, false},
    {"stage", &StageCapability::Install, false},
    {"ulk", &UlkCapability::Install, false},
    {"shader", &ShaderCapability::Install, false},
    {"mod_screen", &ModScreenCapability::Install, false},
    {"block_expression", &BlockExpressionCapability::Provide, true},
};

}  // namespace

// Returns a reference to the array itself, so its length stays part of the type and a caller can
// loop over it without a separate count.
const Row (&Table())[kCount] { return kTable; }

// Runs once in Boot::Run, after the game check has passed and before the first mod is loaded,
// since loading a mod consults the outcomes recorded here.
void InstallAll() {
    for (const Row& row : kTable) {
        // An install that throws costs its own capability, which then counts as unavailable;
        // one whose record cannot be kept is unknown, so mods requiring it are refused.
        Guard::Run("a capability's install (it counts as unavailable)", [&] {
            // Starts true only for a row like block_expression, which then passes over the
            // skip.txt branch below; for the other rows it starts false and has to be earned.
            bool ok = row.alwaysAvailable;
            // The result of this install is dropped and an exception ends in the inner guard, so
            // ok stays true whatever happens here.
            if (ok && row.install != nullptr) {
                // Such a row's install only hands its table over; skip.txt has no say in it.
                Guard::Run("a capability's table", [&] { row.install(); });
            }
            if (!ok) {
                // The guard's fallback is false, so an install that throws still reaches the Set
                // below and is recorded as unavailable instead of leaving no record.
                ok = Guard::Run("a capability's install (it counts as unavailable)", false, [&] {
                    // The order of the tests matters: a name in skip.txt ends the expression
                    // before its install can touch the game, and a null install is ruled out
                    // before the call.
                    return !SkipList::Contains(row.name) && row.install != nullptr &&
                           row.install();
                });
            }
            Availability::Set(row.name, ok);
        });
    }
}

// Collects the unavailable names into one string, so that a single line reports them all; an empty
// string afterwards means nothing was missing.
void WriteSummary() {
    std::string missing;
    for (const Availability& entry : Availability::List()) {
        if (entry.available) continue;
        // The separator goes in front of every name but the first: with hud and sound unavailable
        // the text becomes "hud, sound".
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
