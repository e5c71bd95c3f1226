// The inventory table's slots for the hostile-call sweep. The hostile pointer stands for the
// record, the output, the name, the key or the user word, the hostile integer for the slot,
// the count, the index or the timer mode. The sweep has no level up, so there is no player
// and no slot to reach.
#include "HostileSlots.h"

#include "world/inventory/InventoryCapability.h"

namespace {

// Only changes the pointer's type and reads nothing, so a null, unmapped or unterminated p reaches
// the table's call as it is.
const char* Name(void* p) { return static_cast<const char*>(p); }

}  // namespace

// Each entry makes one table call and turns its result into a uintptr_t through Answer, so flags,
// counts and text pointers all fit the one Call signature. A call that returns nothing is followed
// by Answer(0) and marked None, as there is no result to judge.
std::vector<Slot> InventoryTableSlots() {
    // Capturing this reference with [=] copies the table itself into each lambda, so the slots
    // stay usable after this function returns. A [&] capture would tie them to the local names
    // here.
    const InventoryInterface& v = InventoryCapability::Table();
    using F = Failure;
    using W = When;
    // With no level up, calls that need a slot are marked Always: even n = 0, elsewhere often a
    // valid index, must fail. The plain counts take no hostile argument and are marked Never.
    // FindSlot and FirstFreeSlot use None, so their answers are not held to 0.
    return {
        {"inventory.IsUp", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(v.IsUp(h)); }},
        {"inventory.GetSlot", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Both the index and the output are hostile here, so a 0 does not tell which of them
             // was refused.
             return Answer(v.GetSlot(h, n, Out<InventorySlotRecord>(p)));
         }},
        {"inventory.CountFilled", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(v.CountFilled(h)); }},
        {"inventory.GetChainState", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(v.GetChainState(h, Out<ChainStateRecord>(p)));
         }},
        {"inventory.GetBonusCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(v.GetBonusCount(h)); }},
        {"inventory.GetMegaBonusCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(v.GetMegaBonusCount(h)); }},
        {"inventory.GetOtherCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(v.GetOtherCount(h)); }},
        {"inventory.FindSlot", F::None, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(v.FindSlot(h, Name(p))); }},
        {"inventory.FirstFreeSlot", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(v.FirstFreeSlot(h)); }},
        {"inventory.FillSlot", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // n is both the slot and the last argument, so n = 0 asks for slot 0 with a last
             // argument of 0. The 1.0f stays ordinary.
             return Answer(v.FillSlot(h, n, Name(p), 1.0f, n));
         }},
        {"inventory.ClearSlot", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(v.ClearSlot(h, n)); }},
        {"inventory.SetTimeLeft", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(v.SetTimeLeft(h, n, 1.0f));
         }},
        {"inventory.SetIcon", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Always holds even for slot 0 with the read-only page's empty text, since there is
             // no slot to take an icon.
             return Answer(v.SetIcon(h, n, Name(p)));
         }},
        {"inventory.GetProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // One address is both the key to read and the record to fill. The read-only page can
             // be read as a key but not written as an output.
             return Answer(v.GetProperty(h, n, Name(p), Out<PropertyValue>(p)));
         }},
        {"inventory.SetProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Here p is read in both roles, as the key's text and as the value's record.
             return Answer(v.SetProperty(h, n, Name(p), In<PropertyValue>(p)));
         }},
        {"inventory.HasProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(v.HasProperty(h, n, Name(p)));
         }},
        {"inventory.GetPropertyCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(v.GetPropertyCount(h)); }},
        {"inventory.GetPropertyName", F::EmptyText, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) {
             // The answer is a text pointer, so failure is an empty text and not 0. Index 0 is
             // exempt because it can be a valid property index without any slot.
             return Answer(v.GetPropertyName(h, n));
         }},
        {"inventory.GetSlotCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(v.GetSlotCount(h)); }},
        {"inventory.SetSlotCount", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(v.SetSlotCount(h, n)); }},
        {"inventory.MoveSlot", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(v.MoveSlot(h, n, 1)); }},
        {"inventory.SwapSlots", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(v.SwapSlots(h, n, 1)); }},
        {"inventory.OnSlotEmptied", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The callback is null, so the call must be refused whatever p holds, null included.
             // p is passed only as the user word.
             return Answer(v.OnSlotEmptied(h, nullptr, p));
         }},
        {"inventory.Release", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return v.Release(h, n), Answer(0); }},
        {"inventory.OnChainChanged", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(v.OnChainChanged(h, nullptr, p));
         }},
        {"inventory.Release2", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return v.Release2(h, n), Answer(0); }},
        {"inventory.ClaimTimer", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(v.ClaimTimer(h, n, n)); }},
        {"inventory.TimerRunning", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(v.TimerRunning(h, n)); }},
        {"inventory.Release3", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return v.Release3(h, n), Answer(0); }},
    };
}
