// The mmd table's model, mesh, property and served-name slots for the hostile-call sweep. The hostile pointer stands for the name, path, record or
// buffer, the hostile integer for the model id, frame, index or count.
#include "HostileSlots.h"

#include "graphics/models/MmdInterface.h"

namespace {

const char* Text(void* p) { return static_cast<const char*>(p); }

}  // namespace

std::vector<Slot> MmdSlots() {
    const MmdInterface& m = MmdCapability::Table();
    using F = Failure;
    using W = When;
    std::vector<Slot> slots = {
        {"mmd.CountModels", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(m.CountModels(h)); }},
        {"mmd.GetModel", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.GetModel(h, n)); }},
        {"mmd.FindModel", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(m.FindModel(h, Text(p))); }},
        {"mmd.GetModelInfo", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.GetModelInfo(h, n, Out<ModelInfo>(p)));
         }},
        {"mmd.IsModel", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.IsModel(h, n)); }},
        {"mmd.LoadModel", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(m.LoadModel(h, Text(p))); }},
        {"mmd.ReleaseModel", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.ReleaseModel(h, n)); }},
        {"mmd.GetVertices", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.GetVertices(h, n, n, Out<MeshVertex>(p), n));
         }},
        {"mmd.GetIndices", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.GetIndices(h, n, n, Out<uint16_t>(p), n));
         }},
        {"mmd.SetVertices", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.SetVertices(h, n, 0, In<MeshVertex>(p), n));
         }},
        {"mmd.SetIndices", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.SetIndices(h, n, 0, In<uint16_t>(p), n));
         }},
        {"mmd.BuildModel", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(m.BuildModel(h, Text(p), In<MeshDesc>(p)));
         }},
        {"mmd.SetMesh", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.SetMesh(h, n, In<MeshDesc>(p)));
         }},
        {"mmd.RestoreMesh", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.RestoreMesh(h, n)); }},
        {"mmd.GetProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.GetProperty(h, n, Text(p), Out<PropertyValue>(p)));
         }},
        {"mmd.SetProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.SetProperty(h, n, Text(p), In<PropertyValue>(p)));
         }},
        {"mmd.HasProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(m.HasProperty(h, Text(p)));
         }},
        {"mmd.CountProperties", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(m.CountProperties(h)); }},
        {"mmd.PropertyName", F::EmptyText, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.PropertyName(h, n)); }},
    };
    if (m.ServeModel != nullptr) {
        slots.push_back({"mmd.ServeModel", F::Zero, W::Always,
                         [=](ModHandle* h, void* p, int n, const Real&) {
                             return Answer(m.ServeModel(h, Text(p), n));
                         }});
        slots.push_back({"mmd.UnserveModel", F::Zero, W::Always,
                         [=](ModHandle* h, void* p, int, const Real&) {
                             return Answer(m.UnserveModel(h, Text(p)));
                         }});
    }
    if (m.ServeAnim != nullptr) {
        slots.push_back({"mmd.UnserveAnim", F::Zero, W::Always,
                         [=](ModHandle* h, void* p, int, const Real&) {
                             return Answer(m.UnserveAnim(h, Text(p)));
                         }});
    }
    return slots;
}
