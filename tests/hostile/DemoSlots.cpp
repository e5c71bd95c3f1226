// The demo table's slots for the hostile-call sweep. The hostile pointer stands for the record,
// the path, the camera start's floats or the handler's user word (the handler itself is null);
// the hostile integer for the script, move and entry. The game's demo list is there but holds
// no script, so nothing that names one answers. Slots answering an index answer it plus one
// here, so that their failure, -1, reads as 0.
#include "HostileSlots.h"

#include "progress/demo/DemoCapability.h"

// Builds the calls the sweep makes on the demo table and brings their different answers to one
// scale, where 0 is failure: indices are moved up by one and float values become a yes or no.
// Because the list has no script, failure is due for any integer, 0 included, in the calls that
// name one. That holds only while the list stays empty, so the entry that makes a script takes it
// out again, and the one that holds back the level's demos undoes that, both before they answer.
std::vector<Slot> DemoSlots() {
    const DemoInterface& d = DemoCapability::Table();
    using F = Failure;
    using W = When;
    return {
        {"demo.IsActive", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(d.IsActive(h)); }},
        {"demo.ScriptCount", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(d.ScriptCount(h)); }},
        {"demo.CurrentScript", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(d.CurrentScript(h) + 1); }},
        {"demo.CurrentScriptValue", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) {
             // The value is a float, so it is turned into a yes or no before it becomes an answer:
             // 0.0 gives 0, while 0.25 gives 1. Converting it to an integer instead would make
             // 0.25 look like failure.
             return Answer(d.CurrentScriptValue(h) != 0.0f);
         }},
        {"demo.GetScriptValue", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(d.GetScriptValue(h, n) != 0.0f);
         }},
        {"demo.SetScriptValue", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             // The new value is an ordinary 1.0, so the script's index is what the call has to
             // turn down.
             return Answer(d.SetScriptValue(h, n, 1.0f));
         }},
        {"demo.MoveCount", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(d.MoveCount(h, n)); }},
        {"demo.CurrentMove", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(d.CurrentMove(h) + 1); }},
        {"demo.GetMove", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The integer is both script and move. With 0 it asks for the first move of the first
             // script, which still fails because there is no script.
             return Answer(d.GetMove(h, n, n, Out<DemoMoveRecord>(p)));
         }},
        {"demo.SetMove", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(d.SetMove(h, n, n, In<DemoMoveRecord>(p)));
         }},
        {"demo.GetCamera", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Here the integer stands in three places: script, move and entry. The view and time
             // calls below are filled in the same way.
             return Answer(d.GetCamera(h, n, n, n, Out<DemoEntryRecord>(p)));
         }},
        {"demo.SetCamera", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(d.SetCamera(h, n, n, n, In<DemoEntryRecord>(p)));
         }},
        {"demo.GetView", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(d.GetView(h, n, n, n, Out<DemoEntryRecord>(p)));
         }},
        {"demo.SetView", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(d.SetView(h, n, n, n, In<DemoEntryRecord>(p)));
         }},
        {"demo.GetTime", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(d.GetTime(h, n, n, n, Out<DemoTimeRecord>(p)));
         }},
        {"demo.SetTime", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(d.SetTime(h, n, n, n, In<DemoTimeRecord>(p)));
         }},
        {"demo.GetCameraStart", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Both outputs are the same address. If the call did write, the second set of floats
             // would land on the first, but without a script no write is due.
             return Answer(d.GetCameraStart(h, n, Out<float>(p), Out<float>(p)));
         }},
        {"demo.SetCameraStart", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The two sets of floats are read from one address, so a bad pointer is bad for both
             // of them.
             return Answer(d.SetCameraStart(h, n, In<float>(p), In<float>(p)));
         }},
        {"demo.GetPlace", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(d.GetPlace(h, n, Out<DemoPlaceRecord>(p)));
         }},
        {"demo.Play", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(d.Play(h, n)); }},
        {"demo.Stop", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(d.Stop(h)); }},
        {"demo.Next", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(d.Next(h)); }},
        {"demo.Add", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(d.Add(h, AsText(p)) + 1); }},
        {"demo.Remove", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(d.Remove(h, n)); }},
        // Taken back at once, so that the sweep's later calls find the level's scripts in.
        {"demo.SuppressLevelDemos", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             // The first answer is kept, since it is the one under test and the second call would
             // replace it. The integer is the switch itself, so a non-zero one really holds the
             // level's demos back until the next line.
             const int answer = d.SuppressLevelDemos(h, n);
             d.SuppressLevelDemos(h, 0);
             return Answer(answer);
         }},
        {"demo.OnState", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(d.OnState(h, nullptr, p)); }},
        {"demo.OnMoveChanged", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The handler is null and the pointer is just its user word, so failure is due for
             // any pointer, a good one too.
             return Answer(d.OnMoveChanged(h, nullptr, p));
         }},
        {"demo.OnDriveMove", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(d.OnDriveMove(h, nullptr, p));
         }},
        {"demo.RemoveHandler", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return d.RemoveHandler(h, n), Answer(0); }},
        // An empty script is made whatever the arguments; it is removed again at once.
        {"demo.AddEmpty", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) {
             // The signed index is kept because it is needed twice: to remove the script and to
             // make the answer.
             const int32_t index = d.AddEmpty(h);
             // A negative index means that no script was made, so there is nothing to remove.
             // Without this removal a script would stay in the list, and an integer of 0 would
             // then name a real one in the calls that expect failure.
             if (index >= 0) d.Remove(h, index);
             // The answer comes from the index and not from the removal: a script made at index 0
             // gives 1, and a failure of -1 gives 0.
             return Answer(index + 1);
         }},
        {"demo.AddMove", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Adding one is what lets Zero stand for failure here: -1 becomes 0, while a move
             // added at index 0 would become 1 and be noticed.
             return Answer(d.AddMove(h, n, In<DemoMoveRecord>(p)) + 1);
         }},
        {"demo.AddCamera", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The integer is both script and move, and the entry comes from the hostile pointer;
             // the calls for views and times follow the same pattern.
             return Answer(d.AddCamera(h, n, n, In<DemoEntryRecord>(p)) + 1);
         }},
        {"demo.AddView", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(d.AddView(h, n, n, In<DemoEntryRecord>(p)) + 1);
         }},
        {"demo.AddTime", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(d.AddTime(h, n, n, In<DemoTimeRecord>(p)) + 1);
         }},
    };
}
