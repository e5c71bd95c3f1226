// The world table's level, room, group, entity and level-control slots for the hostile-call
// sweep. The hostile pointer stands for the record, the output or the path, the hostile
// integer for the room, the index, the group, the side or the value; index 0 is real where
// the level has it.
#include "HostileSlots.h"

#include "world/world/WorldCapability.h"

namespace {

// Ignores both arguments, so a subscription made with it never follows the hostile user pointer
// even if an event arrives while it is held.
void OXEL_CALL NoEvent(const LevelEvent*, void*) {}

}  // namespace

// Builds the sweep's list of world slots: each entry holds a name, the value that counts as
// failure, when that failure is demanded, and a lambda making the call. One hostile integer often
// fills several arguments at once, and calls that may take effect on a real level undo it before
// they answer.
std::vector<Slot> LevelSlots() {
    // The lambdas capture by copy, and copying a reference copies what it refers to. Each slot
    // therefore carries its own copy of the table as it stood when the list was built, and a later
    // change to the table does not reach it.
    const WorldInterface& w = WorldCapability::Table();
    using F = Failure;
    using W = When;
    // Always goes with calls that must fail whatever is sent, and UnlessZero with those where 0
    // may name something real. Entries with no failure value are marked Never, since there is no
    // answer to hold them to.
    return {
        {"world.HasLevel", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(w.HasLevel(h)); }},
        {"world.GetLevel", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(w.GetLevel(h, Out<LevelRecord>(p)));
         }},
        {"world.GetRoomCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(w.GetRoomCount(h)); }},
        {"world.GetRoom", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Room 0 can exist, so for n = 0 it is the record alone that has to make the call
             // fail.
             return Answer(w.GetRoom(h, n, Out<RoomRecord>(p)));
         }},
        {"world.FindRoom", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(w.FindRoom(h, n)); }},
        {"world.GetCurrentRoom", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(w.GetCurrentRoom(h)); }},
        {"world.GetPreviousRoom", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(w.GetPreviousRoom(h)); }},
        {"world.GetLevelPair", F::None, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Both outputs get the same pointer. The comma drops whatever the call yields and
             // answers 0, so the slot shows only that the call comes back.
             return w.GetLevelPair(h, static_cast<int*>(p), static_cast<int*>(p)), Answer(0);
         }},
        {"world.GetGroupSize", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(w.GetGroupSize(h, n)); }},
        {"world.GetGroupRoom", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) {
             // The integer is both group and index: 0 asks for the first room of group 0, which
             // may exist, while 7 asks for index 7 of group 7.
             return Answer(w.GetGroupRoom(h, n, n));
         }},
        {"world.SubscribeLevel", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The null callback is the constant fault here, which is why failure is expected even
             // for a kind that would otherwise be accepted.
             return Answer(w.SubscribeLevel(h, n, nullptr, p));
         }},
        {"world.SubscribeLevel kind", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // With a real callback only the kind is left to be refused. Kind 0 may be accepted,
             // so this can create a live subscription holding the hostile pointer.
             const uint32_t id = w.SubscribeLevel(h, n, &NoEvent, p);
             // Drops the subscription at once so that it does not outlive the call. After a
             // refusal this releases id 0.
             w.Release(h, id);
             return Answer(id);
         }},
        {"world.Release", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return w.Release(h, n), Answer(0); }},
        {"world.Release2", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return w.Release2(h, n), Answer(0); }},
        {"world.GetEntityCount", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(w.GetEntityCount(h, n)); }},
        {"world.GetEntity", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(w.GetEntity(h, n, n, Out<EntityRecord>(p)));
         }},
        {"world.GetPlayerEntityIndex", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(w.GetPlayerEntityIndex(h)); }},
        {"world.HideEntity", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             // The answer is kept from the hiding call, because the call after it would otherwise
             // decide the result.
             const int answer = w.HideEntity(h, n, n, 1);
             // For n = 0 a real entity may now be hidden, so it is shown again before later slots
             // or tests look at it.
             w.HideEntity(h, n, n, 0);
             return Answer(answer);
         }},
        {"world.IsEntityHidden", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(w.IsEntityHidden(h, n, n));
         }},
        {"world.GetBonusClock", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) {
             return Answer(w.GetBonusClock(h) != 0.0f);
         }},
        {"world.SetBonusClock", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             // Converting from an integer means only whole, finite values are sent, negative ones
             // included; a NaN or an infinity cannot arise here.
             return Answer(w.SetBonusClock(h, static_cast<float>(n)));
         }},
        {"world.GetLevelTime", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(w.GetLevelTime(h) != 0.0f); }},
        {"world.CarryOver", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(w.CarryOver(h, n)); }},
        {"world.GetLevelStats", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(w.GetLevelStats(h, Out<LevelStatsRecord>(p)));
         }},
        {"world.SetLevelStats", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(w.SetLevelStats(h, Out<const LevelStatsRecord>(p)));
         }},
        {"world.IsPaused", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(w.IsPaused(h)); }},
        {"world.SetLevelTime", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(w.SetLevelTime(h, static_cast<float>(n)));
         }},
        {"world.SetPaused", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             const int answer = w.SetPaused(h, n);
             // A nonzero n may really pause the game, so the pause is lifted whatever the first
             // call answered, and later slots do not run in a paused level.
             w.SetPaused(h, 0);
             return Answer(answer);
         }},
        {"world.LeaveLevel", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(w.LeaveLevel(h)); }},
        {"world.StartLevel", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(w.StartLevel(h, static_cast<const char*>(p)));
         }},
    };
}
