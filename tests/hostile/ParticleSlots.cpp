// The particles table's slots for the hostile-call sweep. The hostile pointer stands for the
// particle, the description, the text, the place, the frames or the output, the hostile integer
// for the kind, the index, the groups, the mark and the count; handlers are never hostile.
#include "HostileSlots.h"

#include "world/particles/ParticlesCapability.h"

namespace {

// Calls the particles table with hostile particles, descriptions and numbers, giving good values
// to the arguments that are not under test. The lambdas build descriptions on their own stack and
// use this do-nothing step handler, which reads neither of its pointers and so can run with
// whatever it is handed. The numbers go in as unsigned kinds, groups and marks, or as floats for
// drawing. No slot leaves a pointer to a local behind for a later one to rely on.
int OXEL_CALL NoStep(void*, float, void*) { return 1; }

// A readable place for the slot that tests the text, so that the text is the bad argument there.
// It has to hold three floats.
const float kAt[3] = {0.0f, 0.0f, 0.0f};

}  // namespace

std::vector<Slot> ParticleSlots() {
    // Capturing by value copies the table into each lambda, so the slots do not refer to this
    // local reference once the function has returned.
    const ParticlesInterface& t = ParticlesCapability::Table();
    using F = Failure;
    using W = When;
    auto floats = [](void* p) { return static_cast<const float*>(p); };
    return {
        {"particles.IsUp", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(t.IsUp(h)); }},
        {"particles.Count", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             // Kinds are unsigned in the table, so a negative integer arrives as a very large
             // kind: -1 becomes 4294967295.
             return Answer(t.Count(h, static_cast<uint32_t>(n)));
         }},
        {"particles.Capacity", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             return Answer(t.Capacity(h, static_cast<uint32_t>(n)));
         }},
        {"particles.At", F::Zero, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             // The same integer is cast for the kind but stays signed for the index, so -1 tests a
             // huge kind and a negative index together.
             return Answer(t.At(h, static_cast<uint32_t>(n), n));
         }},
        {"particles.KindOf", F::None, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(t.KindOf(h, p)); }},
        {"particles.Spawn", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(t.Spawn(h, In<ParticleDesc>(p)));
         }},
        {"particles.Get", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // The first field holds the record's own size and the rest is zero. This makes the
             // output a proper record, leaving the particle as the bad argument.
             ParticleDesc desc{sizeof desc};
             return Answer(t.Get(h, p, &desc));
         }},
        {"particles.Set", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The description is valid in size and otherwise zero, while the particle is hostile
             // and the integer chooses the groups.
             const ParticleDesc desc{sizeof desc};
             return Answer(t.Set(h, p, &desc, static_cast<uint32_t>(n)));
         }},
        {"particles.Kill", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(t.Kill(h, p)); }},
        {"particles.KillAll", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) {
             // Zero is exempted because a call with 0 may succeed; other values must give 0.
             return Answer(t.KillAll(h, static_cast<uint32_t>(n)));
         }},
        {"particles.OnStep", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // A real handler is passed on purpose: with null, the call could fail for the handler
             // and the particle would go untested.
             return Answer(t.OnStep(h, p, &NoStep, nullptr));
         }},
        {"particles.DropStepHandler", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(t.DropStepHandler(h, p)); }},
        {"particles.OnDraw", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(t.OnDraw(h, nullptr, p)); }},
        {"particles.OnTrail", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(t.OnTrail(h, nullptr, p));
         }},
        {"particles.OnSpawn", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(t.OnSpawn(h, nullptr, p));
         }},
        {"particles.SetMark", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void* p, int n, const Real&) {
             return Answer(t.SetMark(h, p, static_cast<uint32_t>(n)));
         }},
        {"particles.GetMark", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(t.GetMark(h, p)); }},
        {"particles.GetFont", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(t.GetFont(h)); }},
        // Eight bytes before a reserved page hold the two floats it writes.
        {"particles.GetFontSize", F::Zero, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(t.GetFontSize(h, static_cast<float*>(p)));
         }},
        {"particles.DrawText text", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The text is hostile while the place is readable. The integer becomes a float, so
             // large values are rounded: 2147483647 becomes 2147483648.
             return Answer(t.DrawText(h, static_cast<const char*>(p), kAt, nullptr,
                                      static_cast<float>(n), 0.0f, nullptr, 0.0f));
         }},
        {"particles.DrawText at", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Now the text is good and one hostile pointer fills all three float arguments,
             // including the two that the slot above leaves null.
             return Answer(t.DrawText(h, "x", floats(p), floats(p), 0.0f, 0.0f, floats(p), 0.0f));
         }},
        {"particles.AddAnimation", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The pointer is the list of frames and the integer its count, so the count says
             // nothing true about the memory behind the pointer.
             return Answer(t.AddAnimation(h, static_cast<GameTexture* const*>(p), n));
         }},
    };
}
