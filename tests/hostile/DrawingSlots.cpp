// The mmd table's drawing slots for the hostile-call sweep. The hostile pointer stands for the
// draw record, light record, matrix or output matrix, the hostile integer for the model id,
// room, frame, count or light index. No draw is under way in the sweep, so every draw-now
// call must fail.
#include "HostileSlots.h"

#include "graphics/mmd/MmdCapability.h"

namespace {

// Builds the drawing calls the sweep makes on the mmd table, starting with those made on any table
// and adding two groups only when the table has them. A group is judged by one of its function
// pointers, tested while the list is built, so a table without the group gives a shorter list and
// no call through null. The hostile pointer is handed on as a matrix or a record, and the integer
// often fills several arguments of one call.
float* Matrix(void* p) { return static_cast<float*>(p); }

}  // namespace

std::vector<Slot> DrawingSlots() {
    const MmdInterface& m = MmdCapability::Table();
    using F = Failure;
    using W = When;
    // Kept in a variable and not returned at once, because the optional groups below are added to
    // it.
    std::vector<Slot> slots = {
        {"mmd.GetRoomModel", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.GetRoomModel(h, n, n)); }},
        {"mmd.SetRoomModel", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(m.SetRoomModel(h, n, n, n));
         }},
        {"mmd.DrawModel", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(m.DrawModel(h, n)); }},
        {"mmd.DrawAnimated", F::Zero, W::Always,
         [=](ModHandle* h, void*, int n, const Real&) {
             // The integer is the model and both numbers after it, while 0.5 is an ordinary
             // fraction.
             return Answer(m.DrawAnimated(h, n, n, n, 0.5f));
         }},
        {"mmd.GetViewMatrix", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(m.GetViewMatrix(h, Matrix(p))); }},
        {"mmd.GetProjectionMatrix", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(m.GetProjectionMatrix(h, Matrix(p)));
         }},
    };
    // This test also covers SceneRoom, which is called without one of its own, so a table that
    // fills AddToScene must fill SceneRoom too. The lambdas hold a copy of the table, so what is
    // found here stays true when they run.
    if (m.AddToScene != nullptr) {
        slots.push_back({"mmd.AddToScene", F::Zero, W::Always,
                         [=](ModHandle* h, void* p, int, const Real&) {
                             return Answer(m.AddToScene(h, In<ModelDraw>(p)));
                         }});
        slots.push_back({"mmd.SceneRoom", F::None, W::Never,
                         [=](ModHandle* h, void*, int, const Real&) {
                             return Answer(m.SceneRoom(h));
                         }});
    }
    // DrawModels answers for all eight entries in this block. A table that sets it but leaves one
    // of the others null would crash the sweep at that call.
    if (m.DrawModels != nullptr) {
        const std::vector<Slot> drawHooks = {
            {"mmd.DrawWithMatrix", F::Zero, W::Always,
             [=](ModHandle* h, void* p, int n, const Real& real) {
                 // The texture is a real one taken from the sweep, so it gives the call no reason
                 // to fail.
                 return Answer(m.DrawWithMatrix(h, n, real.texture, Matrix(p)));
             }},
            {"mmd.DrawModels", F::Zero, W::Always,
             [=](ModHandle* h, void* p, int n, const Real&) {
                 // The pointer is the start of the records and the integer their count, so a bad
                 // address can meet a negative or huge count in one call.
                 return Answer(m.DrawModels(h, In<ModelDraw>(p), n));
             }},
            {"mmd.SetTint", F::None, W::Never,
             [=](ModHandle* h, void*, int n, const Real&) {
                 return Answer(m.SetTint(h, static_cast<uint32_t>(n)));
             }},
            {"mmd.GetTint", F::None, W::Never,
             [=](ModHandle* h, void*, int, const Real&) { return Answer(m.GetTint(h)); }},
            {"mmd.CountLights", F::None, W::Never,
             [=](ModHandle* h, void*, int, const Real&) { return Answer(m.CountLights(h)); }},
            // Light 0 is switched off by a null or short record, as it may be.
            {"mmd.SetLight", F::Zero, W::UnlessZero,
             [=](ModHandle* h, void* p, int n, const Real&) {
                 return Answer(m.SetLight(h, n, In<ModelLight>(p)));
             }},
            {"mmd.SetAmbient", F::None, W::Never,
             [=](ModHandle* h, void*, int n, const Real&) {
                 return Answer(m.SetAmbient(h, static_cast<uint32_t>(n)));
             }},
            {"mmd.GetAmbient", F::None, W::Never,
             [=](ModHandle* h, void*, int, const Real&) { return Answer(m.GetAmbient(h)); }},
        };
        slots.insert(slots.end(), drawHooks.begin(), drawHooks.end());
    }
    return slots;
}
