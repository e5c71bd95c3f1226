// The monsters table's spawning, placing, kind, take-over, touch and kill slots for the
// hostile-call sweep. The hostile pointer stands for the text, the record or the handler's user
// word; the hostile integer for the room, the index, the cell or the kind. Handlers are given as
// null, so none is ever kept; the sweep runs without a level, where nothing can be placed.
#include "HostileSlots.h"
#include "world/monsters/MonstersCapability.h"

namespace {

// Lists calls into the monsters table as slots, each pairing a name and an expected failure with a
// lambda that makes one call. A lambda gets the mod handle, the hostile pointer and the hostile
// integer, puts them in every place they fit, and passes the result through Answer. Since all
// slots here expect 0 for any argument, no call needs undoing and none depends on the order of the
// list. The real objects handed to each lambda go unused.
const char* Text(void* p) { return static_cast<const char*>(p); }

}  // namespace

std::vector<Slot> MonsterSpawnSlots() {
    // The lambdas capture by value, and capturing a reference by value copies the object behind
    // it. Each slot therefore carries its own copy of the table, stays usable after this function
    // returns, and won't see a later change to the table.
    const MonstersInterface& m = MonstersCapability::Table();
    using F = Failure;
    using W = When;
    return {
        {"monsters.TeachSpawnName", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(m.TeachSpawnName(h, Text(p), Text(p)));
         }},
        {"monsters.SetSpawnNameCallback", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The pointer is both the text and the user word; with a null handler the call has
             // two reasons to fail.
             return Answer(m.SetSpawnNameCallback(h, Text(p), nullptr, p));
         }},
        {"monsters.Spawn", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // One integer fills both number arguments, so they are always equal: 0 is tried with
             // 0, never with another value.
             return Answer(m.Spawn(h, Text(p), n, n));
         }},
        {"monsters.Place", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(m.Place(h, In<MonsterPlaceInfo>(p)));
         }},
        {"monsters.SetMovement", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.SetMovement(h, n, Text(p)));
         }},
        {"monsters.OnKill", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(m.OnKill(h, nullptr, p)); }},
        {"monsters.OnTouch", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(m.OnTouch(h, nullptr, p)); }},
        {"monsters.OnAppear", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(m.OnAppear(h, nullptr, p));
         }},
        {"monsters.OnSpawn", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(m.OnSpawn(h, nullptr, p)); }},
        {"monsters.Unplace", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.Unplace(h, n, n)); }},
        {"monsters.TakeOverName", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The null handler makes this a failing call even if the pointer happens to be a
             // readable text.
             return Answer(m.TakeOverName(h, Text(p), nullptr, p));
         }},
        {"monsters.GiveBackName", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(m.GiveBackName(h, Text(p)));
         }},
        {"monsters.TakeOver", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.TakeOver(h, n, nullptr, p));
         }},
        {"monsters.GiveBack", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.GiveBack(h, n)); }},
        {"monsters.RegisterKind", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(m.RegisterKind(h, Text(p), nullptr, p));
         }},
        {"monsters.PlaceKind", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The cast wraps negative numbers: -1 goes in as kind 4294967295, while the next
             // argument still gets -1.
             return Answer(m.PlaceKind(h, static_cast<uint32_t>(n), n, In<MonsterPlaceInfo>(p)));
         }},
        {"monsters.PlaceInRoom", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.PlaceInRoom(h, n, In<MonsterPlaceInfo>(p)));
         }},
        {"monsters.RemovePlaced", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.RemovePlaced(h, n, n)); }},
    };
}
