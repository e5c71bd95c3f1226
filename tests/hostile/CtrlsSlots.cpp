// The ctrls table's slots for the hostile-call sweep. The hostile pointer stands for the text,
// the record or the user word; the hostile integer for the index, the room, the driver or the
// id. Handlers are never hostile pointers: the game would call them. The sweep runs once
// without a level, where nothing is found, and once over the ctrl level, where index 0 names
// a real ctrl, room and placement.
#include "HostileSlots.h"
#include "world/ctrls/CtrlsCapability.h"

namespace {

// Builds the calls the sweep makes on the ctrls table, with helpers that shape the hostile pointer
// and the answers. A single pointer and a single integer serve a whole call, so they often fill
// several arguments at once: a name and a record, or an index and a count. The expectations must
// hold in both runs, without a level and over the ctrl level, which is why many entries excuse the
// integer 0. Some calls change the level when they succeed, so what a later call finds can depend
// on the ones before it.
const char* Text(void* p) { return static_cast<const char*>(p); }

// FindByName, FindByTag and IndexOfId answer 0 for a bad handle and -1 for nothing found:
// both read as the failure.
uintptr_t MinusOneAsZero(int value) { return Answer(value < 0 ? 0 : value); }

// A kind's handler that is never called: no hostile call makes a kind or a record.
int OXEL_CALL NoKind(const CtrlKindRequest*, void*) { return 0; }

}  // namespace

// The When of an entry follows from which arguments can be good. With a bad record or text in the
// call, failure is due for any integer; where the integer alone decides, 0 is excused because it
// names something real over the ctrl level. A new entry that takes just an index would need
// UnlessZero for the same reason.
std::vector<Slot> CtrlsSlots() {
    const CtrlsInterface& c = CtrlsCapability::Table();
    using F = Failure;
    using W = When;
    return {
        {"ctrls.Count", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(c.Count(h)); }},
        {"ctrls.Get", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The record is bad whatever n is, so failure is due even for index 0, which names a
             // real ctrl over the ctrl level.
             return Answer(c.Get(h, n, Out<CtrlInfo>(p)));
         }},
        // The read-only page's empty prefix finds ctrl 0 from a start of 0 or below: also 0.
        {"ctrls.FindByName", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The integer is where the search starts, not the ctrl asked for. A match at index 0
             // and an answer of -1 both come out as 0, so the entry can't tell them apart and
             // needs no exception for them.
             return MinusOneAsZero(c.FindByName(h, Text(p), n));
         }},
        {"ctrls.SetPosition", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The pointer is passed on as the position's floats without a check on this side;
             // turning down a bad one is left to the table.
             return Answer(c.SetPosition(h, n, static_cast<const float*>(p)));
         }},
        {"ctrls.Hide", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(c.Hide(h, n, 0)); }},
        {"ctrls.GetProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // One address is both the property's name and the record to fill, so a call that got
             // past the name would write over the text it had just read.
             return Answer(c.GetProperty(h, n, Text(p), Out<PropertyValue>(p)));
         }},
        {"ctrls.SetProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // As in GetProperty the name and the record share an address, but here the record is
             // read and not filled.
             return Answer(c.SetProperty(h, n, Text(p), In<PropertyValue>(p)));
         }},
        {"ctrls.GetPropertyCount", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(c.GetPropertyCount(h, n)); }},
        {"ctrls.GetPropertyName", F::EmptyText, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) {
             // The integer picks both the ctrl and the property. With 0 the call asks ctrl 0 for
             // its first property, which may well have a name, so an empty text is not demanded
             // there; with -1 both indices are bad.
             return Answer(c.GetPropertyName(h, n, n));
         }},
        {"ctrls.GetBox", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(c.GetBox(h, n, Out<CtrlBox>(p)));
         }},
        {"ctrls.SetBox", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(c.SetBox(h, n, In<CtrlBox>(p)));
         }},
        {"ctrls.Drive", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The handler is null and the hostile pointer is the user word, a value the game has
             // no need to read through. That leaves the integer to decide the outcome, so 0 is
             // excused.
             return Answer(c.Drive(h, n, n, nullptr, p));
         }},
        {"ctrls.HandBack", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(c.HandBack(h, n)); }},
        {"ctrls.GetDriver", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(c.GetDriver(h, n)); }},
        {"ctrls.OnTouch", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // As with Drive, the pointer is the user word beside a null handler, so it is no
             // reason for the call to fail.
             return Answer(c.OnTouch(h, n, nullptr, p));
         }},
        {"ctrls.Remove", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(c.Remove(h, n)); }},
        {"ctrls.FindByTag", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int, const Real&) {
             return MinusOneAsZero(c.FindByTag(h, Text(p)));
         }},
        {"ctrls.SetMarked", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(c.SetMarked(h, n, n)); }},
        {"ctrls.SetTag", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(c.SetTag(h, n, Text(p)));
         }},
        {"ctrls.TakeOutOfWay", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(c.TakeOutOfWay(h, n, 0)); }},
        {"ctrls.Turn", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) {
             // The integer is the index and, as a float, the first of the two amounts; the second
             // stays at zero.
             return Answer(c.Turn(h, n, static_cast<float>(n), 0.0f));
         }},
        {"ctrls.GetPlacementCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(c.GetPlacementCount(h, n)); }},
        {"ctrls.GetPlacement", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(c.GetPlacement(h, n, n, Out<CtrlPlacementInfo>(p)));
         }},
        {"ctrls.GetPlacementProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Room and placement are the same number, so 0 reaches a real placement over the ctrl
             // level. Failure is still due there, since the name and the record are both the
             // hostile pointer.
             return Answer(c.GetPlacementProperty(h, n, n, Text(p), Out<PropertyValue>(p)));
         }},
        {"ctrls.SetPlacementProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(c.SetPlacementProperty(h, n, n, Text(p), In<PropertyValue>(p)));
         }},
        {"ctrls.GetPlacementPropertyCount", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(c.GetPlacementPropertyCount(h, n, n));
         }},
        {"ctrls.GetPlacementPropertyName", F::EmptyText, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) {
             // The integer stands in three places: room, placement and property. A 0 can therefore
             // lead to a real name, the one case in which the answer need not be empty.
             return Answer(c.GetPlacementPropertyName(h, n, n, n));
         }},
        {"ctrls.RemovePlacement", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) {
             // With 0 over the ctrl level this names a real placement and may take it out, so
             // entries placed after this one can't count on finding it.
             return Answer(c.RemovePlacement(h, n, n));
         }},
        {"ctrls.IdOf", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(c.IdOf(h, n)); }},
        {"ctrls.IndexOfId", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             // The id is unsigned, so -1 is asked for as 4294967295. If an id did match at index 0
             // the answer would still read as failure, but a match at index 3 would come out as 3
             // and break the entry.
             return MinusOneAsZero(c.IndexOfId(h, static_cast<uint32_t>(n)));
         }},
        {"ctrls.RoomOfId", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             return MinusOneAsZero(c.RoomOfId(h, static_cast<uint32_t>(n)));
         }},
        // Block text is always the hostile pointer, so nothing is ever built.
        {"ctrls.Create", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(c.Create(h, Text(p))); }},
        {"ctrls.CreateOn", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Both texts are the same bad pointer, so the call has no good block to work from
             // even when n is 0.
             return Answer(c.CreateOn(h, Text(p), Text(p), n));
         }},
        {"ctrls.CreateInRoom", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(c.CreateInRoom(h, n, Text(p)));
         }},
        {"ctrls.RegisterKind", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // NoKind is a real function, so a refusal has to come from the name and not from a
             // missing handler. Passing null here would let the call fail for the wrong reason.
             return Answer(c.RegisterKind(h, Text(p), &NoKind, p));
         }},
        {"ctrls.MakeRecord", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The integer fills three arguments, the second of them as unsigned: -1 gives -1,
             // 4294967295 and -1 in one call.
             return Answer(c.MakeRecord(h, n, static_cast<uint32_t>(n), p, n));
         }},
        {"ctrls.Borrow", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The handler is good, as in RegisterKind, so that the bad text is what the call must
             // turn down, also at index 0.
             return Answer(c.Borrow(h, n, Text(p), &NoKind, p));
         }},
        {"ctrls.Redress", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(c.Redress(h, n, static_cast<uint32_t>(n), p));
         }},
    };
}
