// The stage table's slots for the hostile-call sweep: no half is held, the loading screen is
// down unless a test shows it, and the mouse taken in a call is given back in it. The hostile
// pointer stands for a handler's user value, a camera's points or a loading text, the hostile
// integer for a half, a time, a depth, the mouse or the progress.
#include "HostileSlots.h"

#include "graphics/stage/StageCapability.h"

std::vector<Slot> StageSlots() {
    const StageInterface& st = StageCapability::Table();
    using F = Failure;
    using W = When;
    return {
        {"stage.TakeUpdate", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(st.TakeUpdate(h, nullptr, p));
         }},
        {"stage.TakeDraw", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(st.TakeDraw(h, nullptr, p)); }},
        {"stage.TakeThird", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(st.TakeThird(h, nullptr, p));
         }},
        {"stage.TakeDataRead", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(st.TakeDataRead(h, nullptr, p));
         }},
        {"stage.GiveBack", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(st.GiveBack(h, static_cast<uint32_t>(n)));
         }},
        {"stage.IsTaken", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(st.IsTaken(h, static_cast<uint32_t>(n)));
         }},
        {"stage.RunGameUpdate", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(st.RunGameUpdate(h, static_cast<float>(n)));
         }},
        {"stage.RunGameDraw", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(st.RunGameDraw(h)); }},
        {"stage.RunGameThird", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(st.RunGameThird(h)); }},
        {"stage.RunGameDataRead", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(st.RunGameDataRead(h)); }},
        // The device answers 0 when it cleared.
        {"stage.Clear", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(st.Clear(h, static_cast<uint32_t>(n)));
         }},
        {"stage.SetCamera points", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The read-only page's zeros are three points, the one call that may succeed.
             const auto* point = static_cast<const float*>(p);
             return Answer(st.SetCamera(h, point, point, point, 60, 1, 100));
         }},
        {"stage.SetCamera depth", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             const float point[3] = {0, 0, 1};
             const float depth = static_cast<float>(n);
             return Answer(st.SetCamera(h, point, point, point, depth, depth, depth));
         }},
        {"stage.TakeMouse", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             const int answer = st.TakeMouse(h, n);
             if (answer != 0 && n != 0) st.TakeMouse(h, 0);
             return Answer(answer);
         }},
        {"stage.PumpMusic", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(st.PumpMusic(h)); }},
        {"stage.LoadingScreenUp", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(st.LoadingScreenUp(h)); }},
        {"stage.SetLoadingText", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(st.SetLoadingText(h, AsText(p)));
         }},
        {"stage.SetLoadingProgress", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(st.SetLoadingProgress(h, n, AsText(p)));
         }},
        {"stage.DrawLoadingFrame", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(st.DrawLoadingFrame(h, nullptr, p));
         }},
    };
}
