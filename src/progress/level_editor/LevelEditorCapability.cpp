// The table, the install in its fixed order, a mod's drop and the uninstall.
#include "progress/level_editor/LevelEditorCapability.h"

#include <cstddef>

#include "core/game/HostModule.h"
#include "core/log/Log.h"
#include "core/mods/ModApi.h"
#include "core/mods/ModHandle.h"
#include "progress/level_editor/BrushEdits.h"
#include "progress/level_editor/BrushGroups.h"
#include "progress/level_editor/BrushHooks.h"
#include "progress/level_editor/BrushSlots.h"
#include "progress/level_editor/EditorDetours.h"
#include "progress/level_editor/EditorFiles.h"
#include "progress/level_editor/EditorGrid.h"
#include "progress/level_editor/EditorHandlers.h"
#include "progress/level_editor/EditorHold.h"
#include "progress/level_editor/EditorScreen.h"
#include "progress/level_editor/HandlerSlots.h"
#include "progress/level_editor/ModBrushes.h"
#include "progress/level_editor/RoomEditDraw.h"

namespace LevelEditorCapability {

namespace {

using EditorHandlers::Kind;

::LevelEditorInterface table{};

constexpr uint32_t kTableSize = 212;
// Stops the build when a slot is added or removed and kTableSize is not changed with it, so the
// size word told to mods cannot drift from the struct.
static_assert(sizeof(::LevelEditorInterface) == kTableSize, "the level editor table's size word");

}  // namespace

// Places the hooks, fills the table and only then publishes it. False means the interface is not
// offered: the game's places were not located, or a required detour could not be placed.
bool Install() {
    if (!HostModule::Done()) {
        Log::Write(LogLevel::Warn,
                   "The editor seams were not located, so the editor interface is not offered");
        return false;
    }
    EditorScreen::Reset();
    // The only placing whose result decides the install; those that follow report nothing back
    // here, so the install goes on whatever they do.
    if (!EditorDetours::PlaceRequired()) return false;
    EditorDetours::PlaceEditorDraw();
    EditorFiles::PlaceRoomSaveHooks();
    EditorGrid::PlaceGrowRowsHook();
    RoomEditDraw::Place();
    EditorDetours::PlaceObjectsDraw();
    BrushGroups::PlaceNextHook();
    BrushHooks::Place();
    EditorFiles::PlaceRoomLoadHook();
    EditorFiles::PlaceLevelSaveHook();
    EditorGrid::PlaceRoomMadeHooks();
    EditorDetours::PatchKeySlot();

    // The FillSlots calls each fill their own part of this one table; a slot none of them sets
    // stays null.
    table.size = kTableSize;
    EditorHold::FillSlots(table);
    HandlerSlots::FillSlots(table);
    EditorScreen::FillSlots(table);
    BrushSlots::FillSlots(table);
    EditorGrid::FillSlots(table);
    EditorFiles::FillSlots(table);
    EditorDetours::JoinFrame();
    // Done after the slots are filled, so a mod that finds the table finds it complete. The offset
    // names the field of OxelHost that receives it.
    ModApi::SetTable(offsetof(OxelHost, levelEditor), &table);
    Log::Write(LogLevel::Info, "Level editor interface installed");
    return true;
}

// Runs for one mod's unloading while the hooks stay for the others, so each part must let go of
// this mod's entries only.
void DropMod(ModHandle& handle) {
    EditorHold::DropMod(handle);
    EditorScreen::DropMod(handle);
    BrushEdits::DropMod(&handle);
    EditorHandlers::DropMod(handle, Kind::Key);
    EditorHandlers::DropMod(handle, Kind::RoomWrite);
    for (Kind kind : {Kind::Frame, Kind::Draw, Kind::RoomCreated, Kind::RoomLoaded,
                      Kind::LevelWrite}) {
        EditorHandlers::DropMod(handle, kind);
    }
    BrushSlots::DropMod(handle);
    EditorGrid::DropMod(handle);
    EditorFiles::DropMod(handle);
}

// Works by code range rather than by mod handle, for the handlers and the mod brushes.
void DropCode(const CodeRange& code) {
    EditorHandlers::DropCode(code);
    ModBrushes::DropCode(code);
}

// Detours and hooks come off first, so the game no longer calls in through them while the edits
// are undone and the lists they read are emptied.
void Uninstall() {
    EditorDetours::Remove();
    RoomEditDraw::Remove();
    BrushGroups::RemoveNextHook();
    BrushHooks::Remove();
    EditorGrid::RemoveHooks();
    EditorFiles::RemoveHooks();
    BrushEdits::UndoAll();
    EditorHandlers::Forget();
    EditorFiles::Forget();
    EditorGrid::Forget();
    EditorScreen::Uninstall();
    BrushGroups::Restore();
    ModBrushes::Forget();
    EditorHold::Forget();
    // Cleared in place, as Table() hands out a reference to this same object: its size word reads
    // 0 and its slots null afterwards.
    table = ::LevelEditorInterface{};
}

const ::LevelEditorInterface& Table() { return table; }

}  // namespace LevelEditorCapability
