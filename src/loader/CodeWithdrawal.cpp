// One line per list that keeps a mod's routine. A mod may pass another mod's handle with its
// own routine, so the owner's drops miss such an entry: the image the routine lies in is what
// ties it to the library. Release entries are taken out uncalled, since their code is going.
#include "CodeWithdrawal.h"

#include "core/crash/Guard.h"
#include "core/frame/FrameLists.h"
#include "core/hooks/CodeRange.h"
#include "core/interop/InteropCapability.h"
#include "core/mods/ModHandle.h"
#include "core/mods/ReleaseList.h"
#include "graphics/mmd/MmdCapability.h"
#include "graphics/render/RenderCapability.h"
#include "graphics/stage/StageCapability.h"
#include "modhost/ModHost.h"
#include "progress/demo/DemoCapability.h"
#include "progress/level_editor/LevelEditorCapability.h"
#include "progress/sav/SaveSlots.h"
#include "screens/console/ConsoleCapability.h"
#include "screens/launcher/LauncherCapability.h"
#include "screens/objects_menu/ObjectsMenuCapability.h"
#include "world/bonuses/BonusesCapability.h"
#include "world/camera/CameraCapability.h"
#include "world/ctrls/CtrlsCapability.h"
#include "world/inventory/InventoryCapability.h"
#include "world/monsters/MonstersCapability.h"
#include "world/particles/ParticlesCapability.h"
#include "world/player/PlayerCapability.h"
#include "world/world/WorldCapability.h"

namespace {

// Takes a library's routines out of the lists that hold them, judged by address. Run asks the
// platform for the bounds of the module's image and hands that one range to each row's drop
// function in table order. It has to run while the library is still loaded, because the bounds
// come from the loaded module.
struct CodeList {
    const char* what;
    // Gives no result, so a list that held nothing in the range and one that dropped several
    // entries look the same to Run.
    void (*drop)(const CodeRange& code);
};

// A new list that stores mod routines needs a row here, or its entries would outlive the library
// and later be called at addresses that are no longer mapped. The text is the label its guard runs
// under.
constexpr CodeList kLists[] = {
    {"the updates in the code of a mod being unloaded", &UpdateList::DropCode},
    {"the launcher handlers in the code of a mod being unloaded", &LauncherCapability::DropCode},
    {"the menu subscriptions in the code of a mod being unloaded", &ObjectsMenuCapability::DropCode},
    {"the console commands in the code of a mod being unloaded", &ConsoleCapability::DropCode},
    {"the render callbacks in the code of a mod being unloaded", &RenderCapability::DropCode},
    {"the stage claims in the code of a mod being unloaded", &StageCapability::DropCode},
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
    {"the direct hooks in the code of a mod being unloaded", &InteropCapability::DropCode},
    {"the save slot handlers in the code of a mod being unloaded", &SaveSlots::DropCode},
    {"the level editor handlers and brushes in the code of a mod being unloaded",
     &LevelEditorCapability::DropCode},
    {"the demo handlers in the code of a mod being unloaded", &DemoCapability::DropCode},
    {"the release entries in the code of a mod being unloaded",
     [](const CodeRange& code) {
         // Release entries sit on each handle instead of in one shared list, so every loaded mod's
         // handle is searched: another mod's handle may carry an entry whose routine lies in this
         // library.
         for (ModHandle* handle : ModHost::Loaded()) ReleaseList::DropCode(handle->releases, code);
     }},
};

}  // namespace

namespace CodeWithdrawal {

// A null module, or one whose bounds cannot be read, returns before any list is touched, since
// without a range no entry can be matched.
void Run(Platform::ModuleHandle module) {
    CodeRange code;
    if (module == nullptr || !Platform::ModuleImage(module, code.begin, code.end)) return;
    // One guard per list: if the third drop throws, the fourth and all later ones still run, so a
    // single failure does not leave the remaining lists pointing into the image.
    for (const CodeList& list : kLists) Guard::Run(list.what, [&] { list.drop(code); });
}

}  // namespace CodeWithdrawal
