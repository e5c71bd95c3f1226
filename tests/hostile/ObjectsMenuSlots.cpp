// The objects-menu table's slots for the hostile-call sweep. The hostile pointer stands for a
// menu's name, an element, a key, a value, a fragment or a table, the hostile integer for an
// index, a handler's event or a cell's place; the real element and table stand beside them.
#include "HostileSlots.h"

#include "screens/objects_menu/ObjectsMenuCapability.h"

// Calls the objects-menu table with mostly one bad argument at a time. Where a call takes several
// arguments, it has a slot for each, with good values such as the menu "main" or the real element
// in the other places, so a refusal can be put down to the argument under test. Some slots join
// two calls with a bitwise or, which gives 0 only when both answer 0. Later slots use the same
// real element and table, so a write that can succeed must not spoil them.
std::vector<Slot> ObjectsMenuSlots() {
    const MenuInterface& m = ObjectsMenuCapability::Table();
    using F = Failure;
    using W = When;
    return {
        {"objects_menu.Subscribe", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             // The integer is the event. The handler is null for each value, so even an event that
             // exists must give 0.
             return Answer(m.Subscribe(h, n, nullptr, nullptr));
         }},
        {"objects_menu.Release", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return m.Release(h, n), Answer(0); }},
        {"objects_menu.FindObject menu", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The id is an ordinary text here, which leaves the menu name as the bad argument;
             // the next slot turns this round.
             return Answer(m.FindObject(h, AsText(p), "ID_TEXT"));
         }},
        {"objects_menu.FindObject id", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(m.FindObject(h, "main", AsText(p)));
         }},
        {"objects_menu.CountObjects", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(m.CountObjects(h, AsText(p)));
         }},
        {"objects_menu.GetObject menu", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The index varies along with the menu name, yet failure is expected for index 0 too,
             // because the name alone must be enough to refuse. The next slot uses "main", where
             // index 0 is a real object and is exempted.
             return Answer(m.GetObject(h, AsText(p), n));
         }},
        {"objects_menu.GetObject index", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.GetObject(h, "main", n)); }},
        {"objects_menu.GetObjectId", F::EmptyText, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(m.GetObjectId(h, p)); }},
        {"objects_menu.GetProperty element", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // A zeroed local gives the call a valid place to write, so the hostile element is the
             // one bad argument. What lands in it is ignored.
             PropertyValue value{};
             return Answer(m.GetProperty(h, p, "kind", &value));
         }},
        {"objects_menu.GetProperty key", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real& real) {
             PropertyValue value{};
             return Answer(m.GetProperty(h, real.element, AsText(p), &value));
         }},
        {"objects_menu.GetProperty out", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real& real) {
             // Element and key are both good, so the call gets as far as the output pointer, which
             // is the part being tested.
             return Answer(m.GetProperty(h, real.element, "text", static_cast<PropertyValue*>(p)));
         }},
        {"objects_menu.SetProperty element", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Kind 4 with a text is a value the "text" key takes, so the value can't be the cause
             // of the refusal.
             PropertyValue value{4, 0, 0, {}, "x"};
             return Answer(m.SetProperty(h, p, "text", &value));
         }},
        {"objects_menu.SetProperty key", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real& real) {
             PropertyValue value{4, 0, 0, {}, "x"};
             return Answer(m.SetProperty(h, real.element, AsText(p), &value));
         }},
        {"objects_menu.SetProperty value", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real& real) {
             // Here the whole record is at a hostile address; the next slot has a good record that
             // holds a hostile text pointer.
             return Answer(
                 m.SetProperty(h, real.element, "text", static_cast<const PropertyValue*>(p)));
         }},
        {"objects_menu.SetProperty value text", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int, const Real& real) {
             // A kind-4 value whose text is hostile; "" is a text the field takes.
             PropertyValue value{4, 0, 0, {}, AsText(p)};
             // The answer is taken before the text is put back, since the second write has its own
             // result, which must not hide this one.
             const uintptr_t answer = m.SetProperty(h, real.element, "text", &value);
             // An empty text is accepted and really changes the element. Writing "Press"
             // afterwards, whether or not the first write worked, gives the later slots an element
             // with a known text.
             PropertyValue back{4, 0, 0, {}, "Press"};
             m.SetProperty(h, real.element, "text", &back);
             return answer;
         }},
        {"objects_menu.HasProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real& real) {
             // Tests the key on a good element and the element with a good key. The bitwise or
             // runs both calls, where a logical or would skip the second once the first answered
             // non-zero.
             return Answer(m.HasProperty(h, real.element, AsText(p)) | m.HasProperty(h, p, "text"));
         }},
        {"objects_menu.CountProperties", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(m.CountProperties(h, p)); }},
        {"objects_menu.GetPropertyName element", F::EmptyText, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.GetPropertyName(h, p, n));
         }},
        {"objects_menu.GetPropertyName index", F::EmptyText, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real& real) {
             // Index 0 names a real property of the element, hence the exemption for zero; other
             // indexes must give an empty text.
             return Answer(m.GetPropertyName(h, real.element, n));
         }},
        {"objects_menu.GetGameObject", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real& real) {
             // The first call has a hostile element with a fixed number, the second the real
             // element with the hostile number. A non-zero answer from either shows in the result.
             return Answer(m.GetGameObject(h, p, 1)) | Answer(m.GetGameObject(h, real.element, n));
         }},
        {"objects_menu.AddFromFragment menu", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The fragment is well formed, so the menu name has to be what stops the call;
             // otherwise an element would be added.
             return Answer(m.AddFromFragment(h, AsText(p), "$static_text { $static { $text x } }"));
         }},
        {"objects_menu.AddFromFragment fragment", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(m.AddFromFragment(h, "main", AsText(p)));
         }},
        {"objects_menu.CountTableLines", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(m.CountTableLines(h, p)); }},
        {"objects_menu.SetTableCell table", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(m.SetTableCell(h, p, 0, 0, "x"));
         }},
        {"objects_menu.SetTableCell place", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real& real) {
             // Column 0 line 0 is a real cell: only the extremes go there, never 0 twice.
             return Answer(m.SetTableCell(h, real.table, n, n == 0 ? -1 : n, "x"));
         }},
        {"objects_menu.SetTableCell text", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int, const Real& real) {
             return Answer(m.SetTableCell(h, real.table, 0, 0, AsText(p)));
         }},
        {"objects_menu.SetTableLineDots", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real& real) {
             // The second call must not name a line that exists, so 0 is turned into -1 in the
             // first place: n = 0 passes -1 and 0, while n = 7 would pass 7 and 7. The first call
             // tests the table pointer with ordinary numbers.
             return Answer(m.SetTableLineDots(h, p, 0, 1)) |
                    Answer(m.SetTableLineDots(h, real.table, n == 0 ? -1 : n, n));
         }},
        {"objects_menu.SetTableLineStyle", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real& real) {
             // Works like the dots slot, with the style number hostile as well: n = 0 passes -1, 0
             // and 0 to the real table.
             return Answer(m.SetTableLineStyle(h, p, 0, 1, 1)) |
                    Answer(m.SetTableLineStyle(h, real.table, n == 0 ? -1 : n, n, n));
         }},
    };
}
