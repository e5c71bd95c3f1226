// Temporary: the grid and maze half's entry points until it is merged.
#include "progress/level_editor/EditorGrid.h"
#include "progress/level_editor/PendingNotBuilt.h"

namespace EditorGrid {

// Slot's template arguments are the result and the parameters after the ModHandle*, so each
// address matches its table entry's signature. The arguments are ignored: size and cell queries
// return 0 and leave their output pointers unwritten.
void FillSlots(LevelEditorInterface& table) {
    using PendingNotBuilt::Slot;
    table.GetCell = &Slot<int, int, int, int>;
    table.SetCell = &Slot<int, int, int, int, int>;
    table.GridSize = &Slot<int, int*, int*>;
    // The handler is not kept; the mod gets 0 as its id and the error code.
    table.OnRoomCreated = &Slot<int32_t, RoomCreatedFunction, void*>;
    table.MazeSize = &Slot<int, int*, int*>;
    table.SelectedCell = &Slot<int, int*, int*>;
    table.SelectCell = &Slot<int, int, int>;
    table.HasRoom = &Slot<int, int, int>;
    table.MakeRoom = &Slot<int, int, int>;
    table.DeleteRoom = &Slot<int, int, int>;
    table.GrowRows = &Slot<int, int>;
    table.GrowColumns = &Slot<int, int>;
    table.LoadRoom = &Slot<int, int, int, const char*>;
    table.WriteRoom = &Slot<int, int, int, const char*, int>;
    table.EmptyRoom = &Slot<int, int, int>;
}

void PlaceGrowRowsHook() {}
void PlaceRoomMadeHooks() {}
// False makes RoomFiles::LoadRoom skip placing the room it has read.
bool RoomPlacingHooked() { return false; }
void DropMod(ModHandle&) {}
void RemoveHooks() {}
void Forget() {}

}  // namespace EditorGrid
