// The textures table's slots for the hostile-call sweep. The hostile pointer stands for a
// texture, a name, a path, pixels, a buffer or the info record, the hostile integer for an
// index, a size or a format; the real texture stands beside them.
#include "HostileSlots.h"

#include "graphics/textures/TexturesCapability.h"

// Builds the slots in one go and calls nothing in the table while doing so; the calls are made
// when the sweep runs a slot's lambda. Where a function takes several arguments that can be wrong,
// it gets a slot for each, with good values in the other places, so that a 0 can be put down to
// the argument the slot is named for.
std::vector<Slot> TexturesSlots() {
    // The lambdas capture with [=], which copies the table this reference names and not the
    // reference, so a later change to the table does not reach slots already built.
    const TexturesInterface& t = TexturesCapability::Table();
    using F = Failure;
    using W = When;
    return {
        {"textures.Count", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(t.Count(h)); }},
        {"textures.GetAt", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void*, int n, const Real&) { return Answer(t.GetAt(h, n)); }},
        {"textures.Find", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(t.Find(h, AsText(p))); }},
        {"textures.GetInfo texture", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // A good record made afresh for each call, so the hostile texture is the only thing
             // wrong and nothing written in one call is seen by the next.
             TextureInfo info{32, nullptr, 0, 0, 0, 0, 0, 0};
             return Answer(t.GetInfo(h, static_cast<GameTexture*>(p), &info));
         }},
        {"textures.GetInfo info", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real& real) {
             return Answer(t.GetInfo(h, real.texture, static_cast<TextureInfo*>(p)));
         }},
        {"textures.IsValid", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(t.IsValid(h, static_cast<GameTexture*>(p)));
         }},
        {"textures.Load", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) { return Answer(t.Load(h, AsText(p), n, n)); }},
        {"textures.Release", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(t.Release(h, static_cast<GameTexture*>(p)));
         }},
        {"textures.Create", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The integer is both width and height here, so a bad size can end the call before
             // the pixels matter; the next slot fixes the size for that reason.
             return Answer(t.Create(h, n, n, static_cast<const uint8_t*>(p), n, n));
         }},
        {"textures.Create pixels", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // 64 x 64 pixels are more than any hostile page holds.
             return Answer(t.Create(h, 64, 64, static_cast<const uint8_t*>(p), n, n));
         }},
        {"textures.SetPixels texture", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Two by two pixels of four bytes, 16 bytes in all, so the source is large enough and
             // only the texture is at fault.
             static const uint8_t pixels[2 * 2 * 4] = {};
             return Answer(t.SetPixels(h, static_cast<GameTexture*>(p), 2, 2, pixels));
         }},
        {"textures.SetPixels pixels", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real& real) {
             // The single | runs both calls and gives 0 only if both answered 0; with || a
             // non-zero first answer would skip the second. The 64 x 64 call keeps the pixels at
             // fault even when the integer is a size that asks for little or nothing.
             return Answer(t.SetPixels(h, real.texture, n, n, static_cast<const uint8_t*>(p))) |
                    Answer(t.SetPixels(h, real.texture, 64, 64, static_cast<const uint8_t*>(p)));
         }},
        {"textures.StandIn", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real& real) {
             // The table may lack this entry, and calling a null pointer would crash the sweep, so
             // a missing one counts as 0, the same answer as a refusal. The first call has the bad
             // name, the second the bad texture.
             return Answer(t.StandIn != nullptr ? t.StandIn(h, AsText(p), real.texture) : 0) |
                    Answer(t.StandIn != nullptr
                               ? t.StandIn(h, "hostile.tga", static_cast<GameTexture*>(p))
                               : 0);
         }},
        {"textures.StopStandIn", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(t.StopStandIn != nullptr ? t.StopStandIn(h, AsText(p)) : 0);
         }},
        {"textures.GetPixels texture", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // With no buffer this is a question about size, and even that has to answer 0 for a
             // texture that is not one.
             return Answer(t.GetPixels(h, static_cast<GameTexture*>(p), nullptr, n));
         }},
        {"textures.GetPixels buffer", F::Zero, W::UnlessZero,
         [=](ModHandle* h, void* p, int n, const Real& real) {
             // A null buffer asks for the size.
             return p == nullptr ? Answer(0) : Answer(t.GetPixels(h, real.texture, p, n));
         }},
        {"textures.Resolve", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(t.Resolve(h, static_cast<GameTexture*>(p))) |
                    Answer(t.Resolve2(h, static_cast<GameTexture*>(p)));
         }},
        {"textures.Save texture", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(t.Save(h, static_cast<GameTexture*>(p), "hostile.png"));
         }},
        {"textures.Save path", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real& real) {
             // The texture is real, so the refusal has to come from the path.
             return Answer(t.Save(h, real.texture, AsText(p)));
         }},
    };
}
