// The world table's light, static and room-texture slots for the hostile-call sweep. The
// hostile pointer stands for the record and the hostile integer for the room or the element;
// room 0 and element 0 are real while a level is loaded.
#include "HostileSlots.h"

#include "world/world/WorldCapability.h"

std::vector<Slot> LightingSlots() {
    const WorldInterface& w = WorldCapability::Table();
    using F = Failure;
    using W = When;
    return {
        {"world.GetRoomLightCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(w.GetRoomLightCount(h, n)); }},
        {"world.GetRoomLight", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(w.GetRoomLight(h, 0, n, Out<RoomLightRecord>(p)));
         }},
        {"world.SetRoomLight", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(w.SetRoomLight(h, n, 0, In<RoomLightRecord>(p)));
         }},
        {"world.AddRoomLight", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(w.AddRoomLight(h, n, In<RoomLightRecord>(p)));
         }},
        // Offered only while the scene sort is hooked; an empty slot is not called.
        {"world.AddLight", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(w.AddLight != nullptr ? w.AddLight(h, In<RoomLightRecord>(p)) : 0);
         }},
        {"world.GetEntityLight", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(w.GetEntityLight(h, n, 0, Out<EntityLightRecord>(p)));
         }},
        {"world.SetEntityLight", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(w.SetEntityLight(h, -1, n, In<EntityLightRecord>(p)));
         }},
        {"world.GetLightmap", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(w.GetLightmap(h, n)); }},
        {"world.GetWallTexture", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(w.GetWallTexture(h, n)); }},
        {"world.GetFloorTexture", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(w.GetFloorTexture(h, n)); }},
        {"world.GetStaticCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(w.GetStaticCount(h, n)); }},
        {"world.GetStatic", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(w.GetStatic(h, 0, n, Out<StaticRecord>(p)));
         }},
        {"world.SetStatic", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(w.SetStatic(h, n, 0, In<StaticRecord>(p)));
         }},
        {"world.AddStatic", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(w.AddStatic(h, n, In<StaticRecord>(p)));
         }},
        // Static n of room n: real only for 0 while a level is loaded.
        {"world.RemoveStatic", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(w.RemoveStatic(h, n, n)); }},
    };
}
