// The input table's slots for the hostile-call sweep, key bindings included. The hostile
// pointer stands for a binding's record, a name, a command and its arguments or the cursor's
// outputs, the hostile integer for a key, a count or a flag.
#include "HostileSlots.h"

#include "screens/input/InputCapability.h"

std::vector<Slot> InputSlots() {
    const InputInterface& i = InputCapability::Table();
    using F = Failure;
    using W = When;
    return {
        {"input.IsDown", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(i.IsDown(h, n)); }},
        {"input.WasPressed", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(i.WasPressed(h, n)); }},
        {"input.WasReleased", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(i.WasReleased(h, n)); }},
        {"input.GetCursor", F::None, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) {
             return i.GetCursor(h, static_cast<float*>(p), static_cast<float*>(p)), Answer(0);
         }},
        {"input.SetCursor", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             return i.SetCursor(h, static_cast<float>(n), static_cast<float>(n)), Answer(0);
         }},
        {"input.GetStateFlagA", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(i.GetStateFlagA(h)); }},
        {"input.IsReadingKeyboard", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(i.IsReadingKeyboard(h)); }},
        {"input.GetWheel", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(i.GetWheel(h)); }},
        {"input.KeyCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(i.KeyCount(h)); }},
        {"input.GetStateFlagB", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(i.GetStateFlagB(h)); }},
        {"input.Press", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(i.Press(h, n)); }},
        {"input.Hold", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) {
             // Key 0 is a real key: its swallowing hold is let go at once.
             const int answer = i.Hold(h, n, n, 1);
             if (answer != 0) i.Hold(h, n, 0, 0);
             return Answer(answer);
         }},
        {"input.IsHeld", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(i.IsHeld(h, n)); }},
        // the key bindings: a record, a name, a command and its arguments, keys at the extremes
        {"input.GetBinding", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(i.GetBinding(h, n, static_cast<BindingInfo*>(p)));
         }},
        // -1 for no key: moved up by one so a refusal answers 0.
        {"input.FindKey", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(i.FindKey(h, AsText(p)) + 1); }},
        {"input.GetCommandArg", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(i.GetCommandArg(h, n, n)); }},
        {"input.BindCommand", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(i.BindCommand(h, n, AsText(p), n, static_cast<const char**>(p), n));
         }},
        {"input.BindCommand arguments", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(i.BindCommand(h, n, "echo", n, static_cast<const char**>(p), n));
         }},
        {"input.BindCvar", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(i.BindCvar(h, n, AsText(p), n));
         }},
        {"input.Unbind", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(i.Unbind(h, n)); }},
        {"input.Keep", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(i.Keep(h, n, n, n)); }},
        {"input.ShowSystemCursor", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             const int answer = i.ShowSystemCursor(h, n);
             i.ShowSystemCursor(h, -1);
             return Answer(answer);
         }},
    };
}
