// The ulk table's slots for the hostile-call sweep. The hostile pointer stands for the path,
// the bytes, a name, a record, a matrix, the constants or the texture; the hostile integer for
// the model number, or for the part or material index of the model the sweep is given (0
// names none: every model slot then fails, whatever the index).
#include "HostileSlots.h"

#include "graphics/ulk/UlkCapability.h"

namespace {

// A find answers -1 when it fails; the sweep looks for 0.
uintptr_t Found(int32_t index) { return Answer(index == -1 ? 0 : 1); }

const float kConstants[4] = {1.0f, 2.0f, 3.0f, 4.0f};

}  // namespace

std::vector<Slot> UlkSlots(int32_t model) {
    const UlkInterface& u = UlkCapability::Table();
    using F = Failure;
    using W = When;
    auto floats = [](void* p) { return static_cast<const float*>(p); };
    // An index given a model can be right (0); a number alone never names one.
    const W index = model != 0 ? W::UnlessZero : W::Always;
    // A readable page of zeros is a matrix or an axis; null is the identity for a world.
    const W matrix = model != 0 ? W::UnlessEmptyText : W::Always;
    const W world = model != 0 ? W::UnlessNullOrEmptyText : W::Always;
    return {
        {"ulk.LoadModel", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(u.LoadModel(h, AsText(p))); }},
        {"ulk.FreeModel", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(u.FreeModel(h, n)); }},
        {"ulk.IsModel", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(u.IsModel(h, n)); }},
        {"ulk.LoadModelFromMemory", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(u.LoadModelFromMemory(h, "hostile", p, n));
         }},
        {"ulk.GetModelInfo", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(u.GetModelInfo(h, model, Out<UlkModelInfo>(p)));
         }},
        {"ulk.GetPartInfo", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(u.GetPartInfo(h, model, n, Out<UlkPartInfo>(p)));
         }},
        {"ulk.FindPart", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Found(u.FindPart(h, model, AsText(p))); }},
        {"ulk.GetPointInfo", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(u.GetPointInfo(h, model, n, Out<UlkPointInfo>(p)));
         }},
        {"ulk.FindPoint", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Found(u.FindPoint(h, model, AsText(p))); }},
        {"ulk.GetCollisionInfo", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(u.GetCollisionInfo(h, model, n, Out<UlkCollisionInfo>(p)));
         }},
        {"ulk.GetMaterialInfo", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(u.GetMaterialInfo(h, model, n, Out<UlkMaterialInfo>(p)));
         }},
        {"ulk.FindMaterial", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Found(u.FindMaterial(h, model, AsText(p)));
         }},
        {"ulk.RotatePart axis", F::Zero, matrix,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(u.RotatePart(h, model, 0, floats(p), 0.5f));
         }},
        {"ulk.RotatePart part", F::Zero, index,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(u.RotatePart(h, model, n, kConstants, 0.5f));
         }},
        {"ulk.SetPartMatrix", F::Zero, matrix,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(u.SetPartMatrix(h, model, 0, floats(p)));
         }},
        {"ulk.SetPartHidden", F::Zero, index,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(u.SetPartHidden(h, model, n, 0)); }},
        {"ulk.ResetPose", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(u.ResetPose(h, n)); }},
        {"ulk.TintModel", F::Zero, index,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(u.TintModel(h, model, n, 0xFFFFFFFFu));
         }},
        {"ulk.QueueModel", F::Zero, world,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(u.QueueModel(h, model, floats(p))); }},
        {"ulk.FlushQueue", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(u.FlushQueue(h)); }},
        // Outside a draw mmd draws nothing, so the draw answers 0 whatever it queued.
        {"ulk.DrawModel", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(u.DrawModel(h, model, floats(p))); }},
        {"ulk.CountQueued", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(u.CountQueued(h)); }},
        {"ulk.SetModelColour", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(u.SetModelColour(h, n, 0)); }},
        {"ulk.SetPartColour", F::Zero, index,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(u.SetPartColour(h, model, n, 0)); }},
        {"ulk.ResetColours", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(u.ResetColours(h, n)); }},
        {"ulk.DrawModelShaded", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(u.DrawModelShaded(h, model, floats(p)));
         }},
        {"ulk.DrawQueuedShaded", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(u.DrawQueuedShaded(h)); }},
        // Null keeps no constants; the read-only page's zeros are one register to copy.
        {"ulk.SetQueueShader constants", F::Zero, W::UnlessNullOrEmptyText,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(u.SetQueueShader(h, floats(p), 0, 1));
         }},
        {"ulk.SetQueueShader count", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(u.SetQueueShader(h, kConstants, n, n));
         }},
        {"ulk.SetMaterialTexture", F::Zero, index,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(u.SetMaterialTexture(h, model, n, static_cast<GameTexture*>(p)));
         }},
    };
}
