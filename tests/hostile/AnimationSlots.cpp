// The mmd table's animation, animation-box, model-file and material slots for the hostile-call
// sweep. The hostile pointer stands for the name, path or record, the hostile integer for the
// id, index, room, entity, frame or count; no hostile integer is an id the loader handed out.
#include "HostileSlots.h"

#include "graphics/mmd/MmdCapability.h"

// Lists the mmd calls the sweep makes with bad arguments. Each entry carries the answer that
// counts as failure, the cases in which that failure is due, and a lambda that makes the call and
// passes its result through Answer. The first group is listed unconditionally; the material group
// is added behind it when the table has it. A lambda takes what it needs of the pointer and the
// integer, and one integer often fills several parameters at once.
std::vector<Slot> AnimationSlots() {
    // [=] copies what m refers to, not the reference: each lambda keeps the whole table as it
    // stood when this function ran. A slot filled in later is not seen until the list is built
    // again.
    const MmdInterface& m = MmdCapability::Table();
    using F = Failure;
    using W = When;
    std::vector<Slot> slots = {
        {"mmd.WriteModel", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) { return Answer(m.WriteModel(h, n, AsText(p))); }},
        {"mmd.FindTexture", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(m.FindTexture(h, AsText(p))); }},
        {"mmd.CountAnims", F::None, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(m.CountAnims(h)); }},
        {"mmd.GetAnim", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.GetAnim(h, n)); }},
        {"mmd.FindAnim", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(m.FindAnim(h, AsText(p))); }},
        {"mmd.GetAnimInfo", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Id and record are bad together. As n is no id the loader gave out, zero is due even
             // if p could be written to.
             return Answer(m.GetAnimInfo(h, n, Out<AnimInfo>(p)));
         }},
        {"mmd.GetAnimFrame", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // With n = 7 this asks for frame 7 of animation 7, so a frame number in range cannot
             // make up for the unknown id.
             return Answer(m.GetAnimFrame(h, n, n, Out<AnimFrameInfo>(p)));
         }},
        {"mmd.LoadAnim", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(m.LoadAnim(h, AsText(p))); }},
        {"mmd.ReleaseAnim", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.ReleaseAnim(h, n)); }},
        {"mmd.GetObjectAnim", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.GetObjectAnim(h, n, n, Out<ObjectAnimInfo>(p)));
         }},
        {"mmd.SetObjectAnim", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.SetObjectAnim(h, n, n, AsText(p)));
         }},
        {"mmd.ResetObjectAnim", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.ResetObjectAnim(h, n, n)); }},
        {"mmd.GetAnimBox", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.GetAnimBox(h, n, n, n, Out<AnimBox>(p)));
         }},
        {"mmd.SetAnimBox", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The box is read from p here, hence In; GetAnimBox above has its box written to p,
             // hence Out.
             return Answer(m.SetAnimBox(h, n, n, n, In<AnimBox>(p)));
         }},
        {"mmd.CountAnimBoxFrames", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(m.CountAnimBoxFrames(h, n, n));
         }},
        {"mmd.SizeAnimBox", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.SizeAnimBox(h, n, n, n)); }},
    };
    // AddMaterial stands for all four material calls: the other three are not tested for null, so
    // a table that fills this one must fill them too.
    if (m.AddMaterial != nullptr) {
        slots.push_back({"mmd.AddMaterial", F::None, W::Always,
                         [=](ModHandle* h, void*, int n, const Real& r) {
                             // The texture is a real one, which leaves the model, range start and
                             // count as the bad arguments.
                             return Answer(m.AddMaterial(h, n, n, n, r.texture));
                         }});
        slots.push_back({"mmd.CountMaterials", F::Zero, W::Always,
                         [=](ModHandle* h, void*, int n, const Real&) {
                             return Answer(m.CountMaterials(h, n));
                         }});
        slots.push_back({"mmd.GetMaterial", F::Zero, W::Always,
                         [=](ModHandle* h, void* p, int n, const Real&) {
                             return Answer(m.GetMaterial(h, n, n, Out<MaterialInfo>(p)));
                         }});
        slots.push_back({"mmd.ClearMaterials", F::Zero, W::Always,
                         [=](ModHandle* h, void*, int n, const Real&) {
                             return Answer(m.ClearMaterials(h, n));
                         }});
    }
    return slots;
}
