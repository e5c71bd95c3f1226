// The mmd table's model, mesh, property and served-name slots for the hostile-call sweep. The hostile pointer stands for the name, path, record or
// buffer, the hostile integer for the model id, frame, index or count.
#include "HostileSlots.h"

#include "graphics/mmd/MmdCapability.h"

// Builds the sweep's list of mmd slots in which the model id itself is hostile, along with names,
// records and buffers. Each entry pairs a call with its failure value and the condition under
// which that failure is demanded. The fixed entries come first, then those for optional parts of
// the table, added only if the table offers them when the list is built. One integer commonly
// serves as id, frame and count together, so a refusal does not tell which argument caused it.
std::vector<Slot> MmdSlots() {
    // Each lambda takes a copy of this table, not a reference to it, so the null tests made below
    // still hold for the calls when the sweep runs later.
    const MmdInterface& m = MmdCapability::Table();
    using F = Failure;
    using W = When;
    std::vector<Slot> slots = {
        {"mmd.CountModels", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(m.CountModels(h)); }},
        {"mmd.GetModel", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.GetModel(h, n)); }},
        {"mmd.FindModel", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(m.FindModel(h, AsText(p))); }},
        {"mmd.GetModelInfo", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.GetModelInfo(h, n, Out<ModelInfo>(p)));
         }},
        {"mmd.IsModel", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.IsModel(h, n)); }},
        {"mmd.LoadModel", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(m.LoadModel(h, AsText(p))); }},
        {"mmd.ReleaseModel", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.ReleaseModel(h, n)); }},
        {"mmd.GetVertices", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // For n = 3 this asks model 3 for three vertices of frame 3. No failure is demanded,
             // so the slot tests that the call returns whatever the mix of arguments.
             return Answer(m.GetVertices(h, n, n, Out<MeshVertex>(p), n));
         }},
        {"mmd.GetIndices", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.GetIndices(h, n, n, Out<uint16_t>(p), n));
         }},
        {"mmd.SetVertices", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The argument after the id is held at 0, so n varies only the model and the count.
             return Answer(m.SetVertices(h, n, 0, In<MeshVertex>(p), n));
         }},
        {"mmd.SetIndices", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.SetIndices(h, n, 0, In<uint16_t>(p), n));
         }},
        {"mmd.BuildModel", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The name and the mesh description are the same address, so either of them is ground
             // enough for the refusal.
             return Answer(m.BuildModel(h, AsText(p), In<MeshDesc>(p)));
         }},
        {"mmd.SetMesh", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.SetMesh(h, n, In<MeshDesc>(p)));
         }},
        {"mmd.RestoreMesh", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.RestoreMesh(h, n)); }},
        {"mmd.GetProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Id, key and output are all hostile here, so the id may be refused before the key or
             // the record is reached.
             return Answer(m.GetProperty(h, n, AsText(p), Out<PropertyValue>(p)));
         }},
        {"mmd.SetProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.SetProperty(h, n, AsText(p), In<PropertyValue>(p)));
         }},
        {"mmd.HasProperty", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(m.HasProperty(h, AsText(p)));
         }},
        {"mmd.CountProperties", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(m.CountProperties(h)); }},
        {"mmd.PropertyName", F::EmptyText, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.PropertyName(h, n)); }},
    };
    // An optional entry may be null, and calling through it would crash, so its slots are left out
    // of the list altogether. The one test covers serving and unserving, which the table must
    // therefore offer as a pair.
    if (m.ServeModel != nullptr) {
        slots.push_back({"mmd.ServeModel", F::Zero, W::Always,
                         [=](ModHandle* h, void* p, int n, const Real&) {
                             // Failure is demanded for every name and id sent, so this slot should
                             // leave no served name behind it.
                             return Answer(m.ServeModel(h, AsText(p), n));
                         }});
        slots.push_back({"mmd.UnserveModel", F::Zero, W::Always,
                         [=](ModHandle* h, void* p, int, const Real&) {
                             return Answer(m.UnserveModel(h, AsText(p)));
                         }});
    }
    // ServeAnim is only the sign that the pair is offered; the slot added calls UnserveAnim, which
    // must be filled whenever ServeAnim is.
    if (m.ServeAnim != nullptr) {
        slots.push_back({"mmd.UnserveAnim", F::Zero, W::Always,
                         [=](ModHandle* h, void* p, int, const Real&) {
                             return Answer(m.UnserveAnim(h, AsText(p)));
                         }});
    }
    return slots;
}
