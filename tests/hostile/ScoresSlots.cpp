// The scores table's slots for the hostile-call sweep. The hostile pointer stands for the
// level, the name or the answer record, the hostile integer for the index, the castle, the
// points and the flags; index 0 and castle 0 are real once the game has built its table.
#include "HostileSlots.h"

#include "progress/scores/ScoresCapability.h"

std::vector<Slot> ScoresSlots() {
    const ScoresInterface& s = ScoresCapability::Table();
    using F = Failure;
    using W = When;
    return {
        {"scores.Count", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(s.Count(h)); }},
        {"scores.Get", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(s.Get(h, n, Out<ScoreAnswer>(p)));
         }},
        {"scores.Set", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(s.Set(h, n, AsText(p), 1.0f, n));
         }},
        // -1 is the failure: answered as 0.
        {"scores.Submit level", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(s.Submit(h, AsText(p), "x", 1.0f, n) + 1);
         }},
        // A name it cannot read is no name: the entry goes in nameless when its points place it.
        {"scores.Submit name", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(s.Submit(h, "levels/keep.lvl", AsText(p), 1.0f, n) + 1);
         }},
        {"scores.CastleCount", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(s.CastleCount(h)); }},
        {"scores.CastleScoreCount", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.CastleScoreCount(h, n)); }},
        {"scores.CastleOf", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(s.CastleOf(h, AsText(p)) + 1);
         }},
        {"scores.SaveNow", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(s.SaveNow(h)); }},
        {"scores.GetName", F::EmptyText, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.GetName(h, n)); }},
        {"scores.SetName", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(s.SetName(h, n, AsText(p)));
         }},
        {"scores.GetPoints", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.GetPoints(h, n)); }},
        {"scores.SetPoints", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.SetPoints(h, n, n)); }},
        {"scores.Drop", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.Drop(h, n)); }},
        {"scores.Keep", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(s.Keep(h, n, n, n)); }},
    };
}
