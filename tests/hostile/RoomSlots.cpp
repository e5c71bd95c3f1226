// The world table's room slots (cells, boxes, light triangles, placements, room memory) for
// the hostile-call sweep. The hostile pointer stands for the record or buffer and the hostile
// integer for the room or the element; room 0 and element 0 are real while a level is loaded.
#include "HostileSlots.h"

#include "world/world/WorldCapability.h"

std::vector<Slot> RoomSlots() {
    const WorldInterface& w = WorldCapability::Table();
    using F = Failure;
    using W = When;
    return {
        {"world.GetRoomCell", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(w.GetRoomCell(h, n, 0, 0)); }},
        {"world.GetRoomGrid", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(w.GetRoomGrid(h, 0, static_cast<char*>(p), 1160));
         }},
        // Eight writable bytes are a whole cell record.
        {"world.GetRoomCellRecord", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(w.GetRoomCellRecord(h, 0, 0, 0, p, 8));
         }},
        {"world.GetBoxRaw", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(w.GetBoxRaw(h, 0, 0, static_cast<float*>(p)));
         }},
        // A readable pointer is eight bytes a cell may hold, and a read-only page a grid of
        // zeros that keeps every cell: only the call's survival is in question.
        {"world.SetRoomCellRecord", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(w.SetRoomCellRecord(h, 0, n, 0, p, 8));
         }},
        {"world.SetRoomGrid", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(w.SetRoomGrid(h, 0, static_cast<const char*>(p), n));
         }},
        {"world.SetRoomCell", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(w.SetRoomCell(h, 0, n, n, 0));
         }},
        {"world.GetRoomBox", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(w.GetRoomBox(h, n, 0, Out<RoomBoxRecord>(p)));
         }},
        {"world.SetRoomBox", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(w.SetRoomBox(h, 0, n, In<RoomBoxRecord>(p)));
         }},
        {"world.AddRoomBox", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(w.AddRoomBox(h, n, In<RoomBoxRecord>(p)));
         }},
        {"world.RemoveRoomBox", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(w.RemoveRoomBox(h, n, n == 0 ? -1 : n));
         }},
        // A negative room is the current one: counts only have to survive.
        {"world.GetLightTriangleCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(w.GetLightTriangleCount(h, n));
         }},
        {"world.GetLightTriangle", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(w.GetLightTriangle(h, 0, n, Out<LightTriangleRecord>(p)));
         }},
        {"world.SetLightTriangle", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(w.SetLightTriangle(h, n, 0, In<LightTriangleRecord>(p)));
         }},
        {"world.AddLightTriangle", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(w.AddLightTriangle(h, 0, In<LightTriangleRecord>(p)));
         }},
        {"world.GetPlacementCount", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(w.GetPlacementCount(h, n)); }},
        {"world.GetPlacement", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(w.GetPlacement(h, 0, n, Out<PlacementRecord>(p)));
         }},
        {"world.GetRoomThingCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(w.GetRoomThingCount(h, n)); }},
        {"world.GetRoomThing", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(w.GetRoomThing(h, 0, n, Out<RoomThingRecord>(p)));
         }},
        {"world.SetRoomThing", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(w.SetRoomThing(h, 0, n, In<RoomThingRecord>(p)));
         }},
        {"world.GetRoomMemory", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(w.GetRoomMemory(h, 0, Out<RoomMemoryRecord>(p)));
         }},
        {"world.SetRoomMemory", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(w.SetRoomMemory(h, 0, In<RoomMemoryRecord>(p)));
         }},
        {"world.GetRoomSaveSize", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(w.GetRoomSaveSize(h, n)); }},
    };
}
