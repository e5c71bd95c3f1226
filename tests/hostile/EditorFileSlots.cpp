// The level editor table's grid, maze and file slots for the hostile-call sweep. The hostile
// pointer stands for a path, a record to fill or a handler; the hostile integer for a layer, a
// cell or a count. The sweep's game has no editor up, so no maze is held.
#include "HostileSlots.h"

#include "progress/level_editor/LevelEditorCapability.h"

namespace {

// Builds the calls the sweep makes on the level editor table for cells, rooms and level files.
// With no maze held, failure is due for any pointer and integer, so there is no exception for 0 as
// there would be if cell 0,0 were real. The entry for the grid's size is the one that demands
// nothing of the answer. Running these calls with an editor up would break the expectations, and
// the calls that save or write could then reach the disk.
const char* Text(void* p) { return static_cast<const char*>(p); }

}  // namespace

std::vector<Slot> EditorFileSlots() {
    // The table is fetched once, and the lambdas copy it, so they don't depend on this reference
    // after the return.
    const LevelEditorInterface& s = LevelEditorCapability::Table();
    using F = Failure;
    using W = When;
    return {
        {"level_editor.GetCell", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.GetCell(h, n, n, n)); }},
        {"level_editor.SetCell", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             // The letter is fixed and the integer fills the three numbers before it, so 0 means
             // cell 0,0 of layer 0.
             return Answer(s.SetCell(h, n, n, n, 'x'));
         }},
        {"level_editor.GridSize", F::None, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Both sizes go to the same address, so if the call writes them, one replaces the
             // other. The entry can't be used to check the sizes themselves.
             return Answer(s.GridSize(h, Out<int>(p), Out<int>(p)));
         }},
        {"level_editor.OnRoomCreated", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) {
             // The handler and its user word are both null, so neither hostile argument is used
             // and the call is the same whatever the sweep passes. The other handler entries here
             // work alike.
             return Answer(s.OnRoomCreated(h, nullptr, nullptr));
         }},
        {"level_editor.OnRoomLoaded", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) {
             return Answer(s.OnRoomLoaded(h, nullptr, nullptr));
         }},
        {"level_editor.OnLevelWrite", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) {
             return Answer(s.OnLevelWrite(h, nullptr, nullptr));
         }},
        {"level_editor.SaveLevel", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The path is the hostile pointer and the integer fills both numbers after it.
             // Failure is due even for a readable path, since there is no maze to save.
             return Answer(s.SaveLevel(h, Text(p), n, n));
         }},
        {"level_editor.MazeSize", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Unlike GridSize, this asks about the maze, which isn't there, so failure is due
             // even when the address could be written to.
             return Answer(s.MazeSize(h, Out<int>(p), Out<int>(p)));
         }},
        {"level_editor.SelectedCell", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(s.SelectedCell(h, Out<int>(p), Out<int>(p)));
         }},
        {"level_editor.SelectCell", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.SelectCell(h, n, n)); }},
        {"level_editor.HasRoom", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.HasRoom(h, n, n)); }},
        {"level_editor.MakeRoom", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.MakeRoom(h, n, n)); }},
        {"level_editor.DeleteRoom", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.DeleteRoom(h, n, n)); }},
        {"level_editor.GrowRows", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.GrowRows(h, n)); }},
        {"level_editor.GrowColumns", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.GrowColumns(h, n)); }},
        {"level_editor.LoadRoom", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The integer is both row and column, so only cells on the diagonal are tried: 2
             // means cell 2,2.
             return Answer(s.LoadRoom(h, n, n, Text(p)));
         }},
        {"level_editor.WriteRoom", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The integer comes in once more after the path, so one call joins a bad cell, a bad
             // path and a bad last number.
             return Answer(s.WriteRoom(h, n, n, Text(p), n));
         }},
        {"level_editor.EmptyRoom", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.EmptyRoom(h, n, n)); }},
        {"level_editor.OnRoomWrite", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) {
             return Answer(s.OnRoomWrite(h, nullptr, nullptr));
         }},
    };
}
