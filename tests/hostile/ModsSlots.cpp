// The mods table's slots for the hostile-call sweep: one mod installed, files only, declaring
// two capabilities. An index or a capability number is the hostile integer, or for 0 the first
// one past the end; the hostile pointer stands for the info record.
#include "HostileSlots.h"

#include "modhost/ModsInterface.h"

std::vector<Slot> ModsSlots() {
    const ModsInterface& mods = Mods::Table();
    using F = Failure;
    using W = When;
    return {
        {"mods.GetModCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(mods.GetModCount(h)); }},
        {"mods.GetModInfo record", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(mods.GetModInfo(h, 0, static_cast<ModInfo*>(p)));
         }},
        {"mods.GetModInfo index", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             ModInfo info{};
             info.size = sizeof info;
             return Answer(mods.GetModInfo(h, PastTheEnd(n, kInstalledMods), &info));
         }},
        {"mods.GetModCapability index", F::EmptyText, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(mods.GetModCapability(h, PastTheEnd(n, kInstalledMods), 0));
         }},
        {"mods.GetModCapability capability", F::EmptyText, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(mods.GetModCapability(h, 0, PastTheEnd(n, kDeclared)));
         }},
        {"mods.GetModFailure", F::EmptyText, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(mods.GetModFailure(h, PastTheEnd(n, kInstalledMods)));
         }},
        // The mod is on: switching it on again changes nothing, at any index.
        {"mods.SetModEnabled on", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(mods.SetModEnabled(h, n, 1));
         }},
        {"mods.SetModEnabled off", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(mods.SetModEnabled(h, PastTheEnd(n, kInstalledMods), 0));
         }},
        {"mods.AnyModPending", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(mods.AnyModPending(h)); }},
        {"mods.QueueModReload", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(mods.QueueModReload(h, PastTheEnd(n, kInstalledMods)));
         }},
    };
}
