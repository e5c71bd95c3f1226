// The mmd table's vertex-tool, colour and draw-watcher slots for the hostile-call sweep. The
// hostile pointer stands for the selection, matrix, colours or output buffer, the hostile
// integer for the id, frame, index or count; where a slot is also called on the game's "lamp",
// the hostile pointer reaches the checks of the buffer itself.
#include "HostileSlots.h"

#include "graphics/mmd/MmdCapability.h"

namespace {

// Looked up again on each call, because no handle is at hand while the list is built. The answer
// goes on unchecked, so a lamp that is not found reaches the slot's call as whatever FindModel
// gave.
uint32_t Lamp(const MmdInterface& m, ModHandle* h) { return m.FindModel(h, "lamp"); }

// A well-formed selection with nothing set but its size, for the slot where the output buffer is
// to be the only hostile pointer.
VertexSelection Everything() {
    VertexSelection all{};
    all.size = sizeof all;
    return all;
}

}  // namespace

// Most functions come first with the hostile integer as the id, where the call can fail before the
// pointer is looked at; the slots on the lamp get past that. The list is fixed but for its last
// slot, which depends on the table.
std::vector<Slot> VertexSlots() {
    const MmdInterface& m = MmdCapability::Table();
    using F = Failure;
    using W = When;
    std::vector<Slot> slots = {
        {"mmd.GetVertex", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // One integer serves as id, frame and index at once, so a value that suits one of
             // them still has to suit the others.
             return Answer(m.GetVertex(h, n, n, n, Out<MeshVertex>(p)));
         }},
        {"mmd.GetVertex of the lamp", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(m.GetVertex(h, Lamp(m, h), 0, 0, Out<MeshVertex>(p)));
         }},
        {"mmd.GetVertices of the lamp", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.GetVertices(h, Lamp(m, h), 0, Out<MeshVertex>(p), n));
         }},
        {"mmd.GetIndices of the lamp", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.GetIndices(h, Lamp(m, h), 0, Out<uint16_t>(p), n));
         }},
        {"mmd.SelectVertices", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The selection and the output come from the same pointer, so even a readable page is
             // handed over as both input and output.
             return Answer(
                 m.SelectVertices(h, n, n, In<VertexSelection>(p), Out<uint16_t>(p), n));
         }},
        {"mmd.SelectVertices of the lamp", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(
                 m.SelectVertices(h, Lamp(m, h), 0, In<VertexSelection>(p), nullptr, n));
         }},
        {"mmd.SelectVertices of the lamp into", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Lives in the lambda's own frame, so its address is good only until the call
             // returns.
             const VertexSelection all = Everything();
             return Answer(m.SelectVertices(h, Lamp(m, h), 0, &all, Out<uint16_t>(p), n));
         }},
        {"mmd.TransformVertices", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.TransformVertices(h, n, n, In<VertexSelection>(p),
                                               static_cast<const float*>(p)));
         }},
        {"mmd.ComputeNormals", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.ComputeNormals(h, n, n)); }},
        {"mmd.ColourModel", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The integer is the model and the number of colours together.
             return Answer(m.ColourModel(h, n, static_cast<const uint32_t*>(p), n));
         }},
        {"mmd.UncolourModel", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.UncolourModel(h, n)); }},
        {"mmd.WatchDraw", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(m.WatchDraw(h, n, nullptr, p));
         }},
        {"mmd.WatchDraw of the lamp", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The lamp is a good id, so the null in third place is what has to be refused,
             // whatever the last pointer is.
             return Answer(m.WatchDraw(h, Lamp(m, h), nullptr, p));
         }},
    };
    // Tested once here and not on each call: the lambda copies the table with the entry already
    // known to be there. Without the entry the sweep gets 13 slots, with it 14.
    if (m.WatchDrawn != nullptr) {
        slots.push_back({"mmd.WatchDrawn", F::Zero, W::Always,
                         [=](ModHandle* h, void* p, int n, const Real&) {
                             return Answer(m.WatchDrawn(h, n, nullptr, p));
                         }});
    }
    return slots;
}
