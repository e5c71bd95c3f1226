// The bonuses table's slots for the hostile-call sweep. The hostile pointer stands for the
// text, the record, the handler's user word or the position; the hostile integer for the
// index, the room, the cell, the kind or the points. Listeners and kinds are asked for with a
// null routine, so none is ever kept.
#include "HostileSlots.h"

#include "world/bonuses/BonusesCapability.h"

// Lists the bonus calls for the sweep: types and their properties, spawning and placing,
// listeners, kinds, and placements found by index or by room. One hostile pointer often serves as
// several arguments of a call, such as a type's name, a property's name and the value record, and
// one integer as several numbers. An entry therefore shows that the call as a whole refuses, not
// which argument it refused. Entries marked Never are made without a failure being demanded,
// either because the lambda passes nothing hostile or because the arguments may be acceptable.
std::vector<Slot> BonusSlots() {
    // Copied into each lambda by [=], so an entry calls the routines the table held when the list
    // was built.
    const BonusesInterface& b = BonusesCapability::Table();
    using F = Failure;
    using W = When;
    // The three release entries use the comma operator: the call runs, whatever it returns is
    // dropped, and the entry answers 0. What they show is that the call comes back, which is why
    // their failure is None and their condition Never.
    return {
        {"bonuses.GetTypeCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(b.GetTypeCount(h)); }},
        {"bonuses.GetType", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Index and out record are both hostile, so a number that happens to be a valid type
             // index still meets a bad record.
             return Answer(b.GetType(h, n, Out<BonusTypeInfo>(p)));
         }},
        {"bonuses.FindType", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // p is the name to look up and also the record to fill. A readable but unwritable
             // page therefore gives an empty name and an out record that cannot be written.
             return Answer(b.FindType(h, AsText(p), Out<BonusTypeInfo>(p)));
         }},
        {"bonuses.Spawn", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) { return Answer(b.Spawn(h, AsText(p), n, n)); }},
        {"bonuses.DefineType", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The whole definition is behind p, so the call has to check the record itself before
             // it can use any name or routine in it.
             return Answer(b.DefineType(h, In<BonusTypeDefinition>(p)));
         }},
        {"bonuses.Place", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // This form takes its request from p alone; PlaceInRoom and the two kind forms below
             // add hostile numbers to it.
             return Answer(b.Place(h, In<BonusPlacementRequest>(p)));
         }},
        {"bonuses.OnTake", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(b.OnTake(h, nullptr, p)); }},
        {"bonuses.Release", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return b.Release(h, n), Answer(0); }},
        // Null is a position the game takes: these two are checked by the bonus tests.
        {"bonuses.AddPoints", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Zero points are asked for, so a call that is accepted adds nothing to the score.
             return Answer(b.AddPoints(h, 0, static_cast<float*>(p)));
         }},
        {"bonuses.AddChainPoints", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Zero points again, with p as the position. The pointer is cast to float* directly,
             // without the In helper the records use.
             return Answer(b.AddChainPoints(h, 0, static_cast<float*>(p)));
         }},
        {"bonuses.SetTypeTexture", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Type and texture name are the same text, so the call cannot pass by way of one good
             // name.
             return Answer(b.SetTypeTexture(h, AsText(p), AsText(p)));
         }},
        {"bonuses.SetTypeIcon", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(b.SetTypeIcon(h, AsText(p), AsText(p)));
         }},
        {"bonuses.GetTypeProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Three roles for one pointer: the type's name, the property's name and the record
             // the value is written to.
             return Answer(b.GetTypeProperty(h, AsText(p), AsText(p), Out<PropertyValue>(p)));
         }},
        {"bonuses.SetTypeProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // As in the getter, but the value is read from p, hence In instead of Out.
             return Answer(b.SetTypeProperty(h, AsText(p), AsText(p), In<PropertyValue>(p)));
         }},
        {"bonuses.HasTypeProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(b.HasTypeProperty(h, AsText(p), AsText(p)));
         }},
        {"bonuses.GetTypePropertyCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(b.GetTypePropertyCount(h)); }},
        {"bonuses.GetTypePropertyName", F::EmptyText, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) {
             // Index 0 is excused because it is the first property's name. Past the end the answer
             // must be empty text, not null.
             return Answer(b.GetTypePropertyName(h, n));
         }},
        {"bonuses.OnSpawn", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(b.OnSpawn(h, nullptr, p)); }},
        {"bonuses.Release2", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return b.Release2(h, n), Answer(0); }},
        {"bonuses.GetPlacement", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // An index n that exists would still fail on the out record, so zero is due whatever
             // has been placed.
             return Answer(b.GetPlacement(h, n, Out<BonusPlacementInfo>(p)));
         }},
        {"bonuses.Take", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(b.Take(h, n)); }},
        {"bonuses.RegisterKind", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The routine is null, so the kind is refused even under a usable name. p also goes
             // in as the user word.
             return Answer(b.RegisterKind(h, AsText(p), nullptr, p));
         }},
        {"bonuses.PlaceKind", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // n is the kind. As RegisterKind above is only called with a null routine, the sweep
             // registers none that n could match.
             return Answer(b.PlaceKind(h, n, In<BonusPlacementRequest>(p)));
         }},
        {"bonuses.TakeOver", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(b.TakeOver(h, n, n)); }},
        {"bonuses.GiveBack", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(b.GiveBack(h, n)); }},
        {"bonuses.GetPlacementCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(b.GetPlacementCount(h, n)); }},
        {"bonuses.GetPlacementInRoom", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // With n = 2 this asks for placement 2 of room 2, and the hostile out record keeps
             // the answer at zero even if there is one.
             return Answer(b.GetPlacementInRoom(h, n, n, Out<BonusPlacementInfo>(p)));
         }},
        {"bonuses.TakeInRoom", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(b.TakeInRoom(h, n, n)); }},
        {"bonuses.TakeOverInRoom", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             // One number more than TakeOver, as the room is given too; all three are n.
             return Answer(b.TakeOverInRoom(h, n, n, n));
         }},
        {"bonuses.PlaceInRoom", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The room is given beside the request, and both are hostile.
             return Answer(b.PlaceInRoom(h, n, In<BonusPlacementRequest>(p)));
         }},
        {"bonuses.PlaceKindInRoom", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Room and kind are both n, with the request read from p.
             return Answer(b.PlaceKindInRoom(h, n, n, In<BonusPlacementRequest>(p)));
         }},
        {"bonuses.GetPlacementProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Placement numbers, property name and out record are all hostile at once.
             return Answer(b.GetPlacementProperty(h, n, n, AsText(p), Out<PropertyValue>(p)));
         }},
        {"bonuses.SetPlacementProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(b.SetPlacementProperty(h, n, n, AsText(p), In<PropertyValue>(p)));
         }},
        {"bonuses.GetPlacementPropertyCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) {
             // Takes no number and no pointer, so there is nothing to refuse and the entry is
             // marked Never.
             return Answer(b.GetPlacementPropertyCount(h));
         }},
        {"bonuses.GetPlacementPropertyName", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) {
             // Past the end this list answers zero, whereas GetTypePropertyName answers empty
             // text. Keep the two failure kinds apart when copying an entry.
             return Answer(b.GetPlacementPropertyName(h, n));
         }},
        {"bonuses.Release3", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return b.Release3(h, n), Answer(0); }},
    };
}
