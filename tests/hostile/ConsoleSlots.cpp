// The console table's slots for the hostile-call sweep. The hostile pointer stands for a
// command's name, a line to print, run or put in the input, the hostile integer for a colour
// or the open state.
#include "HostileSlots.h"

#include "screens/console/ConsoleCapability.h"

namespace {

void OXEL_CALL NoCommand(int, char**, void*) {}

}  // namespace

std::vector<Slot> ConsoleSlots() {
    const ConsoleInterface& c = ConsoleCapability::Table();
    using F = Failure;
    using W = When;
    return {
        {"console.Print", F::None, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return c.Print(h, n, AsText(p)), Answer(0);
         }},
        {"console.AddCommand", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(c.AddCommand(h, AsText(p), &NoCommand, nullptr));
         }},
        {"console.RemoveCommand", F::None, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) {
             return c.RemoveCommand(h, AsText(p)), Answer(0);
         }},
        {"console.Execute", F::None, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) { return c.Execute(h, AsText(p)), Answer(0); }},
        {"console.IsOpen", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(c.IsOpen(h)); }},
        {"console.SetOpen", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return c.SetOpen(h, n), Answer(0); }},
        {"console.SetInputLine", F::None, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) {
             return c.SetInputLine(h, AsText(p)), Answer(0);
         }},
    };
}
