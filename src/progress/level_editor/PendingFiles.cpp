// Temporary: the level and room files half's entry points until it is merged.
#include "progress/level_editor/EditorFiles.h"
#include "progress/level_editor/PendingNotBuilt.h"

namespace EditorFiles {

void FillSlots(LevelEditorInterface& table) {
    using PendingNotBuilt::Slot;
    table.OnRoomLoaded = &Slot<int32_t, RoomLoadedFunction, void*>;
    table.OnLevelWrite = &Slot<int32_t, LevelWriteFunction, void*>;
    table.SaveLevel = &Slot<int, const char*, int, int>;
    table.OnRoomWrite = &Slot<int32_t, RoomWriteFunction, void*>;
}

void PlaceRoomSaveHooks() {}
void PlaceRoomLoadHook() {}
void PlaceLevelSaveHook() {}
void DropMod(ModHandle&) {}
void RemoveHooks() {}
void Forget() {}

}  // namespace EditorFiles
