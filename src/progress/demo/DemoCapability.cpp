// The table, the install in its fixed order, a mod's drop and the uninstall.
#include "progress/demo/DemoCapability.h"

#include <cstddef>

#include "core/log/Log.h"
#include "core/mods/ModApi.h"
#include "progress/demo/DemoAccess.h"
#include "progress/demo/DemoBackups.h"
#include "progress/demo/DemoDetours.h"
#include "progress/demo/DemoHandlers.h"
#include "progress/demo/DemoScripts.h"
#include "progress/demo/DemoSlots.h"

namespace DemoCapability {

namespace {

::DemoInterface table{};

constexpr uint32_t kTableSize = 140;
static_assert(sizeof(::DemoInterface) == kTableSize, "the demo table's size word");

// The mod's added scripts leave the list from the last to the first, each at its place among
// the added ones.
void RemoveAddedScripts(const ModHandle& handle) {
    // Going backwards keeps the unvisited positions valid: with entries 1 and 3 owned, erasing 3
    // leaves 1 where it was. The script leaves the game's list before its record is erased,
    // because IndexOfAdded works from the record's position. With no list, only the record goes.
    auto& added = DemoScripts::AddedList();
    DemoGame::DemoList* list = DemoAccess::List();
    for (size_t i = added.size(); i-- > 0;) {
        if (added[i].owner != &handle) continue;
        if (list != nullptr) DemoScripts::RemoveAt(*list, DemoScripts::IndexOfAdded(*list, i));
        added.erase(added.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace

// The table is published last, once the required detour is in place and every slot is filled. A
// false return leaves it unpublished.
bool Install() {
    if (!DemoAccess::RoutinesLocated()) {
        Log::Write(LogLevel::Warn, "The demo player was not found, demos are the game's alone");
        return false;
    }
    if (!DemoDetours::PlaceRequired()) return false;
    DemoDetours::PlaceOptional();
    table.size = kTableSize;
    DemoSlots::FillScriptSlots(table);
    DemoSlots::FillMoveSlots(table);
    DemoSlots::FillPlaybackSlots(table);
    ModApi::SetTable(offsetof(OxelHost, demo), &table);
    Log::Write(LogLevel::Info, "Demo interface installed");
    return true;
}

// Handlers go first, so nothing the later steps cause can call into the mod that is leaving.
void DropMod(ModHandle& handle) {
    DemoHandlers::DropMod(&handle);
    RemoveAddedScripts(handle);
    DemoBackups::RestoreMod(&handle);
}

void DropCode(const CodeRange& code) { DemoHandlers::DropCode(code); }

// Changes are written back while the game's list can still be reached. Clearing the added list
// only forgets the records; it takes no script out of the game's list.
void Uninstall() {
    DemoBackups::RestoreAll();
    DemoDetours::Remove();
    DemoHandlers::Forget();
    DemoScripts::AddedList().clear();
    table = ::DemoInterface{};
}

const ::DemoInterface& Table() { return table; }

}  // namespace DemoCapability
