// The launcher table's slots for the hostile-call sweep, the dialog not open (a test sweeps
// them again while it is up). The hostile pointer stands for an
// item's name, its text, its buffer or the banner's pixels, the hostile integer for the event,
// the item, the size or the place.
#include "HostileSlots.h"

#include "screens/launcher/LauncherCapability.h"

std::vector<Slot> LauncherSlots() {
    const LauncherInterface& l = LauncherCapability::Table();
    using F = Failure;
    using W = When;
    return {
        {"launcher.AddHandler", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(l.AddHandler(h, n, nullptr, nullptr));
         }},
        {"launcher.Release", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return l.Release(h, n), Answer(0); }},
        {"launcher.IsOpen", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(l.IsOpen(h)); }},
        {"launcher.FindItemId", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(l.FindItemId(h, AsText(p))); }},
        {"launcher.SetItemText", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(l.SetItemText(h, n, AsText(p)));
         }},
        {"launcher.GetItemText", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(l.GetItemText(h, 1, static_cast<char*>(p), n));
         }},
        {"launcher.ShowItem", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(l.ShowItem(h, n, n)); }},
        {"launcher.EnableItem", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(l.EnableItem(h, n, n)); }},
        {"launcher.SetTitle", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(l.SetTitle(h, AsText(p))); }},
        {"launcher.MoveItem", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(l.MoveItem(h, n, n, n, n, n));
         }},
        {"launcher.SetBanner", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(l.SetBanner(h, p, static_cast<uint32_t>(n)));
         }},
        {"launcher.GetWindow", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(l.GetWindow(h, n)); }},
        {"launcher.SkipOwnRun", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) {
             // Only 0 is sent: a skip would change the game's start for later tests.
             return Answer(l.SkipOwnRun(h, 0));
         }},
    };
}
