// The monsters table's type, living-monster, placement, box and animation slots for the
// hostile-call sweep. The hostile pointer stands for the text, the record or the draw; the
// hostile integer for the index, the room, the box or the handle. The first sweep runs before
// the game has read its monster table and without a level, where none of these finds anything;
// another runs them over a level with its monsters spawned (HostileCallTests.cpp).
#include "HostileSlots.h"
#include "world/monsters/MonstersCapability.h"

namespace {

// Changes the type only: a null or bad address goes on as it is, for the table's function to
// refuse.
const char* Text(void* p) { return static_cast<const char*>(p); }

// Move, IndexOfHandle and FindPlaced answer 0 for a bad handle and -1 for nothing found: both
// read as the failure.
uintptr_t MinusOneAsZero(int value) { return Answer(value < 0 ? 0 : value); }

}  // namespace

// Builds the sweep's list of monster slots, each a name, a failure value, the condition for
// demanding it, and a lambda making the call. Most calls reuse the one pointer as text and record,
// and the one integer as room, index and position, so several arguments are bad at once. Answers
// that use -1 for nothing found are folded to 0 first, which lets the same failure value serve
// them.
std::vector<Slot> MonsterSlots() {
    // Captured by copy in each lambda, so the slots keep the table's entries as they were when the
    // list was built.
    const MonstersInterface& m = MonstersCapability::Table();
    using F = Failure;
    using W = When;
    // Never marks calls whose answer is left open, such as plain counts. UnlessZero marks the two
    // name lookups by index, where index 0 may have a name to give.
    return {
        {"monsters.GetTypeCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(m.GetTypeCount(h)); }},
        {"monsters.GetType", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Type 0 exists once the game's monster table is read, so from then on it is the
             // record that must cause the failure at n = 0.
             return Answer(m.GetType(h, n, Out<MonsterTypeInfo>(p)));
         }},
        {"monsters.FindType", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The same address is read as the type's name and offered as the output, so the name
             // may be refused before the record matters.
             return Answer(m.FindType(h, Text(p), Out<MonsterTypeInfo>(p)));
         }},
        {"monsters.DefineType", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Must be refused each time, since an accepted definition would add to the types that
             // later slots look through.
             return Answer(m.DefineType(h, In<MonsterDefinition>(p)));
         }},
        {"monsters.GetTypeProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Three arguments share the pointer: the type's name, the property's name and the
             // value to fill in.
             return Answer(m.GetTypeProperty(h, Text(p), Text(p), Out<PropertyValue>(p)));
         }},
        {"monsters.SetTypeProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(m.SetTypeProperty(h, Text(p), Text(p), In<PropertyValue>(p)));
         }},
        {"monsters.HasTypeProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(m.HasTypeProperty(h, Text(p), Text(p)));
         }},
        {"monsters.GetTypePropertyCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(m.GetTypePropertyCount(h)); }},
        {"monsters.GetTypePropertyName", F::EmptyText, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) {
             // Failure here is an empty text and not 0, because the call answers with a string.
             return Answer(m.GetTypePropertyName(h, n));
         }},
        {"monsters.GetCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(m.GetCount(h)); }},
        {"monsters.Get", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.Get(h, n, Out<MonsterInfo>(p)));
         }},
        {"monsters.Kill", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.Kill(h, n)); }},
        {"monsters.Move", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             // One integer gives the index and the three values after it. An answer of -1 becomes
             // 0 and so counts as failure, 0 stays 0, and 1 stays 1 and would be reported as a
             // move that went through.
             return MinusOneAsZero(m.Move(h, n, n, n, n));
         }},
        {"monsters.GetProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.GetProperty(h, n, Text(p), Out<PropertyValue>(p)));
         }},
        {"monsters.SetProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // With a level loaded, index 0 may be a living monster, so the bad name or value has
             // to stop the write.
             return Answer(m.SetProperty(h, n, Text(p), In<PropertyValue>(p)));
         }},
        {"monsters.HasProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.HasProperty(h, n, Text(p)));
         }},
        {"monsters.GetPropertyCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(m.GetPropertyCount(h)); }},
        {"monsters.GetPropertyName", F::EmptyText, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.GetPropertyName(h, n)); }},
        {"monsters.GetKillCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(m.GetKillCount(h)); }},
        {"monsters.GetPlacedCount", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.GetPlacedCount(h, n)); }},
        {"monsters.GetPlaced", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The integer is both the room and the place within it: 2 asks for entry 2 of room 2.
             return Answer(m.GetPlaced(h, n, n, Out<MonsterInfo>(p)));
         }},
        {"monsters.GetPlacedProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.GetPlacedProperty(h, n, n, Text(p), Out<PropertyValue>(p)));
         }},
        {"monsters.SetPlacedProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Room 0 and entry 0 may be real during the sweep over a level, where an accepted
             // write would change a placement that later tests rely on.
             return Answer(m.SetPlacedProperty(h, n, n, Text(p), In<PropertyValue>(p)));
         }},
        {"monsters.GetTypeBox", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The type is named by the hostile pointer, so the call must fail even where n is a
             // box number the type has.
             return Answer(m.GetTypeBox(h, Text(p), n, Out<MonsterBox>(p)));
         }},
        {"monsters.SetTypeBox", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.SetTypeBox(h, Text(p), n, In<MonsterBox>(p)));
         }},
        {"monsters.GetBox", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.GetBox(h, n, Out<MonsterBox>(p)));
         }},
        {"monsters.SetBox", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Takes an index but no box number, unlike the slot further down that sends n for
             // both.
             return Answer(m.SetBox(h, n, In<MonsterBox>(p)));
         }},
        {"monsters.GetHandle", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.GetHandle(h, n)); }},
        {"monsters.IndexOfHandle", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             // The cast wraps negative values, so -1 is sent as handle 4294967295. The answer is
             // an index, with -1 for a handle that matches nothing, and is folded to 0 before it
             // is judged.
             return MinusOneAsZero(m.IndexOfHandle(h, static_cast<uint32_t>(n)));
         }},
        {"monsters.Find", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(m.Find(h, Text(p))); }},
        {"monsters.FindPlaced", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // A search by name within room n. Since the name is hostile, even a room that exists
             // must give no match, and the -1 for that is turned into 0.
             return MinusOneAsZero(m.FindPlaced(h, n, Text(p)));
         }},
        {"monsters.HandleFromDraw", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(m.HandleFromDraw(h, p)); }},
        {"monsters.GetBoxAt", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.GetBoxAt(h, n, n, Out<MonsterBox>(p)));
         }},
        {"monsters.SetBoxAt", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Monster n and box n together: at 0 both may exist in a loaded level, which leaves
             // the box record as the reason to refuse.
             return Answer(m.SetBoxAt(h, n, n, In<MonsterBox>(p)));
         }},
        {"monsters.PlayAnimation", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // An index of a living monster is not enough; the hostile animation name must still
             // keep anything from being played.
             return Answer(m.PlayAnimation(h, n, Text(p)));
         }},
        {"monsters.GetAnimation", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.GetAnimation(h, n, Out<ObjectAnimInfo>(p)));
         }},
        {"monsters.Release", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             // The cast sends negative integers as large ids. The comma discards the call's own
             // result and answers 0, with no failure value set, so returning at all is what is
             // tested.
             return m.Release(h, static_cast<uint32_t>(n)), Answer(0);
         }},
    };
}
