// The mmd table's slots that name a model, aimed at each model the sweep finds present: the
// hostile pointer stands for the buffer, record, key, path or matrix, the hostile integer for
// the frame, index or count. Slots that would change a present model with arguments they
// accept (a release, a draw, new normals or materials) are left to the tables' own tests.
#include "HostileSlots.h"

#include <set>
#include <string>

#include "graphics/mmd/MmdCapability.h"

namespace {

// A bare cast with no check, so the table's function receives the hostile address unchanged and
// has to judge it itself.
float* Matrix(void* p) { return static_cast<float*>(p); }

}  // namespace

// Repeats one set of slots for each model that is present, with its real id fixed in the call. The
// id is then no reason to refuse, and the answer depends on the hostile buffer, key, index or
// count. Slots for optional table entries join only when the table offers them, and one release
// aimed at the other mod's model comes last.
std::vector<Slot> MmdModelSlots(const PresentModels& present) {
    const MmdInterface& m = MmdCapability::Table();
    using F = Failure;
    using W = When;
    std::vector<Slot> slots;
    const struct {
        const char* what;
        uint32_t id;
    } models[] = {{"the loaded model", present.loaded},
                  {"the served model", present.served},
                  {"the other mod's model", present.theirs}};
    for (const auto& model : models) {
        // An id of 0 means that model is absent. With ids 4, 0 and 9, slots are made for the
        // loaded model and the other mod's model only.
        if (model.id == 0) continue;
        // Each lambda copies this id, so it stays aimed at the same model after the loop has moved
        // on and the list has been returned.
        const uint32_t id = model.id;
        // Captures by reference, which holds because it is called only within this turn of the
        // loop and is not stored in a slot.
        const auto named = [&](const char* slot) {
            // A slot's name is a plain pointer: the texts are kept for the program's life.
            static std::set<std::string> names;
            // A set does not move its elements when it grows, so pointers handed out earlier stay
            // valid. If the list is built again, insert finds the equal text, such as "mmd.SetMesh
            // of the served model", and returns the pointer already in use.
            return names.insert(std::string(slot) + " of " + model.what).first->c_str();
        };
        const std::vector<Slot> aimed = {
            {named("mmd.GetModelInfo"), F::Zero, W::Always,
             [=](ModHandle* h, void* p, int, const Real&) {
                 return Answer(m.GetModelInfo(h, id, Out<ModelInfo>(p)));
             }},
            // Frame 0 with a count of 0 asks the count alone.
            {named("mmd.GetVertices"), F::Zero, W::UnlessZero,
             [=](ModHandle* h, void* p, int n, const Real&) {
                 return Answer(m.GetVertices(h, id, n, Out<MeshVertex>(p), n));
             }},
            {named("mmd.GetIndices"), F::Zero, W::UnlessZero,
             [=](ModHandle* h, void* p, int n, const Real&) {
                 // As with the vertices, n is both the frame and the count, which is why 0 is
                 // exempt from failing.
                 return Answer(m.GetIndices(h, id, n, Out<uint16_t>(p), n));
             }},
            {named("mmd.GetVertex"), F::Zero, W::Always,
             [=](ModHandle* h, void* p, int n, const Real&) {
                 // Frame 0 and vertex 0 may both be real, yet failure is still demanded at n = 0
                 // because of the record.
                 return Answer(m.GetVertex(h, id, n, n, Out<MeshVertex>(p)));
             }},
            {named("mmd.SetVertices"), F::Zero, W::Always,
             [=](ModHandle* h, void* p, int n, const Real&) {
                 // Unlike the matching read, a count of 0 is no exemption here: a write has to be
                 // refused for it too.
                 return Answer(m.SetVertices(h, id, n, In<MeshVertex>(p), n));
             }},
            {named("mmd.SetIndices"), F::Zero, W::Always,
             [=](ModHandle* h, void* p, int n, const Real&) {
                 return Answer(m.SetIndices(h, id, n, In<uint16_t>(p), n));
             }},
            {named("mmd.SetMesh"), F::Zero, W::Always,
             [=](ModHandle* h, void* p, int, const Real&) {
                 return Answer(m.SetMesh(h, id, In<MeshDesc>(p)));
             }},
            {named("mmd.RestoreMesh"), F::Zero, W::Always,
             [=](ModHandle* h, void*, int, const Real&) { return Answer(m.RestoreMesh(h, id)); }},
            {named("mmd.GetProperty"), F::Zero, W::Always,
             [=](ModHandle* h, void* p, int, const Real&) {
                 return Answer(m.GetProperty(h, id, AsText(p), Out<PropertyValue>(p)));
             }},
            {named("mmd.SetProperty"), F::Zero, W::Always,
             [=](ModHandle* h, void* p, int, const Real&) {
                 // The pointer is both key and value, so a refusal over the key may come before
                 // the value is looked at.
                 return Answer(m.SetProperty(h, id, AsText(p), In<PropertyValue>(p)));
             }},
            {named("mmd.SetProperty centre"), F::Zero, W::Always,
             [=](ModHandle* h, void* p, int, const Real&) {
                 // The fixed key takes the name out of the question, leaving the value record as
                 // the hostile part.
                 return Answer(m.SetProperty(h, id, "centre", In<PropertyValue>(p)));
             }},
            {named("mmd.WriteModel"), F::Zero, W::Always,
             [=](ModHandle* h, void* p, int, const Real&) {
                 return Answer(m.WriteModel(h, id, AsText(p)));
             }},
            {named("mmd.TransformVertices"), F::Zero, W::Always,
             [=](ModHandle* h, void* p, int n, const Real&) {
                 // The selection and the matrix are the same hostile address, and n is the
                 // argument before them.
                 return Answer(m.TransformVertices(h, id, n, In<VertexSelection>(p), Matrix(p)));
             }},
            // No colours, or colours it cannot read whole, are white: it may answer 1.
            {named("mmd.ColourModel"), F::Zero, W::Never,
             [=](ModHandle* h, void* p, int n, const Real&) {
                 return Answer(m.ColourModel(h, id, In<uint32_t>(p), n));
             }},
            {named("mmd.WatchDraw"), F::Zero, W::Always,
             [=](ModHandle* h, void*, int, const Real&) {
                 // Sends nothing hostile but the missing callback, which must be refused even for
                 // a model that exists.
                 return Answer(m.WatchDraw(h, id, nullptr, nullptr));
             }},
        };
        slots.insert(slots.end(), aimed.begin(), aimed.end());
        // Tested while the list is built; the lambda's copy of the table keeps the same entry, so
        // it needs no test of its own.
        if (m.ServeModel != nullptr) {
            slots.push_back({named("mmd.ServeModel"), F::Zero, W::Always,
                             [=](ModHandle* h, void* p, int, const Real&) {
                                 return Answer(m.ServeModel(h, AsText(p), id));
                             }});
        }
        // This one test admits both slots below, so a table that fills GetMaterial must fill
        // DrawWithMatrix as well.
        if (m.GetMaterial != nullptr) {
            slots.push_back({named("mmd.GetMaterial"), F::Zero, W::Always,
                             [=](ModHandle* h, void* p, int n, const Real&) {
                                 return Answer(m.GetMaterial(h, id, n, Out<MaterialInfo>(p)));
                             }});
            slots.push_back({named("mmd.DrawWithMatrix"), F::Zero, W::Always,
                             [=](ModHandle* h, void* p, int, const Real& r) {
                                 // The model and the texture are real, so the matrix is the only
                                 // thing left to refuse. Were it accepted, the call would go on to
                                 // draw.
                                 return Answer(m.DrawWithMatrix(h, id, r.texture, Matrix(p)));
                             }});
        }
    }
    // Kept out of the loop because a release is expected to fail only for a model belonging to
    // another mod; releasing the caller's own could succeed and take the model away from the slots
    // that follow.
    if (present.theirs != 0) {
        const uint32_t theirs = present.theirs;
        slots.push_back({"mmd.ReleaseModel of the other mod's model", F::Zero, W::Always,
                         [=](ModHandle* h, void*, int, const Real&) {
                             return Answer(m.ReleaseModel(h, theirs));
                         }});
    }
    return slots;
}
