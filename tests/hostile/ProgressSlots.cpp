// The progress table's slots for the hostile-call sweep. The hostile pointer stands for the
// level, the name or the record, the hostile integer for the index, the pack or a flag; open
// level 0 and pack 0 are real.
#include "HostileSlots.h"

#include "progress/sav/ProgressCapability.h"

namespace {

const char* Text(void* p) { return static_cast<const char*>(p); }

}  // namespace

std::vector<Slot> ProgressSlots() {
    const ProgressInterface& s = Progress::Table();
    using F = Failure;
    using W = When;
    return {
        {"sav.OpenCount", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(s.OpenCount(h)); }},
        {"sav.OpenAt", F::EmptyText, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.OpenAt(h, n)); }},
        {"sav.IsOpen", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(s.IsOpen(h, Text(p))); }},
        {"sav.Open", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(s.Open(h, Text(p))); }},
        {"sav.Close", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(s.Close(h, Text(p))); }},
        {"sav.Block", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(s.Block(h, Text(p), n));
         }},
        {"sav.IsBlocked", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(s.IsBlocked(h, Text(p)));
         }},
        {"sav.CurrentPack", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(s.CurrentPack(h)); }},
        {"sav.SetPack", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.SetPack(h, n)); }},
        {"sav.PackCount", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(s.PackCount(h)); }},
        {"sav.WritePacks", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(s.WritePacks(h)); }},
        {"sav.RenameOpenAt", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(s.RenameOpenAt(h, n, Text(p)));
         }},
        {"sav.Keep", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(s.Keep(h, Text(p), n, n));
         }},
        {"sav.GetPack", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(s.GetPack(h, n, Out<PackRecord>(p)));
         }},
        // The stand-in's menus have no new-game screen to build into.
        {"sav.LoadPackMenu", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.LoadPackMenu(h, n)); }},
        // Last: open level 0 is taken out for good.
        {"sav.CloseOpenAt", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.CloseOpenAt(h, n)); }},
    };
}
