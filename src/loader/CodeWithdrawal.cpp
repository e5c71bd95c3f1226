// One line per list that keeps a mod's routine. A mod may pass another mod's handle with its
// own routine, so the owner's drops miss such an entry: the image the routine lies in is what
// ties it to the library. Release entries are taken out uncalled, since their code is going.
#include "CodeWithdrawal.h"

#include "core/CodeRange.h"
#include "core/frame/FrameLists.h"
#include "core/Guard.h"
#include "core/interop/DirectInterface.h"
#include "core/ModHandle.h"
#include "core/ReleaseList.h"
#include "graphics/models/MmdInterface.h"
#include "graphics/render/RenderInterface.h"
#include "graphics/stage/StageInterface.h"
#include "modhost/ModHost.h"
#include "progress/demo/DemoCapability.h"
#include "progress/level_editor/LevelEditorCapability.h"
#include "progress/sav/SaveSlots.h"
#include "screens/console/ConsoleInterface.h"
#include "screens/launcher/LauncherInterface.h"
#include "screens/menus/MenuInterface.h"
#include "world/camera/CameraInterface.h"
#include "world/particles/ParticlesInterface.h"
#include "world/bonuses/BonusesInterface.h"
#include "world/ctrls/CtrlsInterface.h"
#include "world/monsters/MonstersInterface.h"
#include "world/inventory/InventoryInterface.h"
#include "world/player/PlayerInterface.h"
#include "world/world/WorldInterface.h"

namespace {

struct CodeList {
    const char* what;
    void (*drop)(const CodeRange& code);
};

constexpr CodeList kLists[] = {
    {"the updates in the code of a mod being unloaded", &UpdateList::DropCode},
    {"the launcher handlers in the code of a mod being unloaded", &Launcher::DropCode},
    {"the menu subscriptions in the code of a mod being unloaded", &ObjectsMenu::DropCode},
    {"the console commands in the code of a mod being unloaded", &Console::DropCode},
    {"the render callbacks in the code of a mod being unloaded", &Render::DropCode},
    {"the stage claims in the code of a mod being unloaded", &Stage::DropCode},
    {"the draw watchers in the code of a mod being unloaded", &MmdCapability::DropCode},
    {"the level subscriptions in the code of a mod being unloaded", &WorldCapability::DropCode},
    {"the camera holds in the code of a mod being unloaded", &CameraCapability::DropCode},
    {"the particle handlers in the code of a mod being unloaded",
     &ParticlesCapability::DropCode},
    {"the bonus listeners and kinds in the code of a mod being unloaded",
     &BonusesCapability::DropCode},
    {"the ctrl holds and kinds in the code of a mod being unloaded", &CtrlsCapability::DropCode},
    {"the monster handlers and listeners in the code of a mod being unloaded",
     &MonstersCapability::DropCode},
    {"the inventory listeners in the code of a mod being unloaded",
     &InventoryCapability::DropCode},
    {"the player handlers in the code of a mod being unloaded", &PlayerCapability::DropCode},
    {"the direct hooks in the code of a mod being unloaded", &Interop::DropCode},
    {"the save slot handlers in the code of a mod being unloaded", &SaveSlots::DropCode},
    {"the level editor handlers and brushes in the code of a mod being unloaded",
     &LevelEditor::DropCode},
    {"the demo handlers in the code of a mod being unloaded", &Demo::DropCode},
    {"the release entries in the code of a mod being unloaded",
     [](const CodeRange& code) {
         for (ModHandle* handle : ModHost::Loaded()) ReleaseList::DropCode(handle->releases, code);
     }},
};

}  // namespace

namespace CodeWithdrawal {

void Run(Platform::ModuleHandle module) {
    CodeRange code;
    if (module == nullptr || !Platform::ModuleImage(module, code.begin, code.end)) return;
    for (const CodeList& list : kLists) Guard::Run(list.what, [&] { list.drop(code); });
}

}  // namespace CodeWithdrawal
