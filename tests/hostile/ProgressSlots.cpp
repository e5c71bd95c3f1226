// The progress table's slots for the hostile-call sweep. The hostile pointer stands for the
// level, the name or the record, the hostile integer for the index, the pack or a flag; open
// level 0 and pack 0 are real.
#include "HostileSlots.h"

#include "progress/sav/SavCapability.h"

// Calls the progress table with hostile names, records, indexes and slot numbers. Most calls get
// all their bad arguments at once and must fail for any of them; calls that take only an index
// exempt 0 where 0 is real. The order matters at the end: the slots for open levels count on entry
// 0 being there, so the one that removes it comes after them. Calls without a useful result are
// followed by a fixed answer of 0.
std::vector<Slot> ProgressSlots() {
    // Each lambda gets its own copy of the table, because capturing a reference by value copies
    // the object it refers to.
    const ProgressInterface& s = SavCapability::Table();
    using F = Failure;
    using W = When;
    return {
        {"sav.OpenCount", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(s.OpenCount(h)); }},
        {"sav.OpenAt", F::EmptyText, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.OpenAt(h, n)); }},
        {"sav.IsOpen", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(s.IsOpen(h, AsText(p))); }},
        {"sav.Open", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(s.Open(h, AsText(p))); }},
        {"sav.Close", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(s.Close(h, AsText(p))); }},
        {"sav.Block", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The level name must be refused for each flag value, so blocking and unblocking both
             // go through the same check.
             return Answer(s.Block(h, AsText(p), n));
         }},
        {"sav.IsBlocked", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(s.IsBlocked(h, AsText(p)));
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
             // Index 0 is a real entry, so for n = 0 it is the hostile new name that has to stop
             // the call. If it went through, open level 0 would carry another name in the slots
             // that follow.
             return Answer(s.RenameOpenAt(h, n, AsText(p)));
         }},
        {"sav.Keep", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The integer fills both number arguments, so the two flags or numbers are never
             // tried with different values.
             return Answer(s.Keep(h, AsText(p), n, n));
         }},
        {"sav.GetPack", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Pack 0 exists, so for n = 0 the hostile record is the one thing left to refuse.
             return Answer(s.GetPack(h, n, Out<PackRecord>(p)));
         }},
        // The stand-in's menus have no new-game screen to build into.
        {"sav.LoadPackMenu", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.LoadPackMenu(h, n)); }},
        // The save slots: no level is loaded, so no slot is saved, and slot 0 has no file.
        {"sav.SlotFinished", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.SlotFinished(h, n)); }},
        {"sav.SlotTitle", F::EmptyText, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.SlotTitle(h, n)); }},
        {"sav.SlotLevel", F::EmptyText, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.SlotLevel(h, n)); }},
        {"sav.SaveSlot", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Failure is expected for every slot number, since there is no loaded level to save,
             // whatever the title text is.
             return Answer(s.SaveSlot(h, n, AsText(p)));
         }},
        {"sav.LoadSlot", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.LoadSlot(h, n)); }},
        {"sav.DeleteSlot", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.DeleteSlot(h, n)); }},
        {"sav.OnSlotSave", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The handler is null and the pointer is its user word, so the call must give 0 and
             // nothing is left registered.
             return Answer(s.OnSlotSave(h, nullptr, p));
         }},
        {"sav.OnSlotLoad", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(s.OnSlotLoad(h, nullptr, p));
         }},
        {"sav.DropSlotHandler", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             // The comma runs the call first, drops whatever it gives, and then makes 0 the answer
             // of the lambda.
             return s.DropSlotHandler(h, n), Answer(0);
         }},
        {"sav.WriteSlotData", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The integer is the size of the data and is cast to unsigned: -1 claims 4294967295
             // bytes at the hostile address. Sizes that are small or zero must fail as well.
             return Answer(s.WriteSlotData(h, p, static_cast<uint32_t>(n)));
         }},
        {"sav.RememberChange", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // One hostile pointer serves as both texts, so the slot shows that the call is
             // refused but not which of the two was looked at first.
             return Answer(s.RememberChange(h, AsText(p), AsText(p), n));
         }},
        {"sav.GetChange", F::None, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The only one of the change calls with no failure value set, so its answer is not
             // held to 0 as those of its neighbours are.
             return Answer(s.GetChange(h, AsText(p), AsText(p), n));
         }},
        {"sav.HasChange", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Expecting 0 here also shows that the hostile texts given to RememberChange above
             // were not stored under the same names.
             return Answer(s.HasChange(h, AsText(p), AsText(p)));
         }},
        {"sav.DropChange", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(s.DropChange(h, AsText(p), AsText(p)));
         }},
        {"sav.ChangeCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(s.ChangeCount(h)); }},
        {"sav.LevelChangeAt", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Index 0 is not exempted: with no change remembered, there is no entry 0 to read.
             return Answer(s.LevelChangeAt(h, n, Out<LevelChangeRecord>(p)));
         }},
        {"sav.GetSlotRoomThing", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Slot, place and thing all get the same integer. Even 0, 0, 0 must fail, because
             // slot 0 has no file to read from.
             return Answer(s.GetSlotRoomThing(h, n, n, n, Out<RoomThingRecord>(p)));
         }},
        {"sav.SetSlotRoomThing", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The record is input this time, so the pointer goes through In where the slot above
             // uses Out.
             return Answer(s.SetSlotRoomThing(h, n, n, n, In<RoomThingRecord>(p)));
         }},
        {"sav.GetSlotRoomMemory", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(s.GetSlotRoomMemory(h, n, n, Out<RoomMemoryRecord>(p)));
         }},
        {"sav.SetSlotRoomMemory", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // A write must fail for slot 0 as well, since there is no file there to change.
             return Answer(s.SetSlotRoomMemory(h, n, n, In<RoomMemoryRecord>(p)));
         }},
        // Last: open level 0 is taken out for good.
        {"sav.CloseOpenAt", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.CloseOpenAt(h, n)); }},
    };
}
