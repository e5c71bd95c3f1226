// The config table's slots for the hostile-call sweep, with the game's console and its
// variables up. The hostile pointer stands for a variable's name, its value or the info
// record, the hostile integer for a value, flags or an index.
#include "HostileSlots.h"

#include "screens/config/ConfigCapability.h"

// Builds one entry per case tried on the config table: a name, the answer that counts as failure,
// when that failure is due, and a lambda that makes the call. A function with two arguments worth
// trying gets two entries, so that a bad name and a bad record or value are tried apart. Building
// the list makes none of these calls; they happen when a lambda is run, and the entry that writes
// to volume restores it before answering.
std::vector<Slot> ConfigSlots() {
    const ConfigInterface& g = ConfigCapability::Table();
    using F = Failure;
    using W = When;
    // The lambdas capture g by value, and copying a reference copies what it refers to. Each slot
    // that uses g thus holds its own copy of the table and can be called after this function has
    // returned.
    return {
        {"config.Has", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(g.Has(h, AsText(p))); }},
        {"config.Get name", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             CvarInfo info{};
             // The record is zeroed and given its true size, so that the name is the one bad
             // argument here.
             info.size = sizeof info;
             return Answer(g.Get(h, AsText(p), &info));
         }},
        {"config.Get info", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(g.Get(h, "volume", static_cast<CvarInfo*>(p)));
         }},
        {"config.GetString", F::EmptyText, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(g.GetString(h, AsText(p), nullptr));
         }},
        {"config.GetFloat", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(g.GetFloat(h, AsText(p), 0));
         }},
        {"config.SetString name", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(g.SetString(h, AsText(p), "1"));
         }},
        {"config.SetString value", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Null and "" are the empty value, which the variable takes.
             if (p == nullptr) return Answer(0);
             // The answer is kept before volume is set back to 0.8, or the second call's result
             // would hide the one under test. The reset runs whether or not the first call took
             // the value.
             const uintptr_t answer = g.SetString(h, "volume", AsText(p));
             g.SetString(h, "volume", "0.8");
             return answer;
         }},
        {"config.SetFloat", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(g.SetFloat(h, AsText(p), static_cast<float>(n)));
         }},
        {"config.Add name", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The cast keeps the bits of a negative integer: -1 arrives as flags 4294967295, with
             // all 32 set.
             return Answer(g.Add(h, AsText(p), "1", static_cast<uint32_t>(n)));
         }},
        {"config.Add default", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return p == nullptr ? Answer(0)
                                 : Answer(g.Add(h, "mod_hostile", AsText(p),
                                                static_cast<uint32_t>(n)));
         }},
        {"config.Count", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(g.Count(h)); }},
        {"config.NameOf", F::EmptyText, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(g.NameOf(h, n)); }},
        {"config.Write", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(g.Write(h, static_cast<uint32_t>(n)));
         }},
        {"config.Keep", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(g.Keep(h, AsText(p), n, n));
         }},
    };
}
