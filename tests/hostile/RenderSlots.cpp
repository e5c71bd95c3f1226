// The render table's slots for the hostile-call sweep. The hostile pointer stands for a filter,
// a font, a text, a texture, sprite items or the screen size's outputs, the hostile integer for
// an id, a place, a size or a colour.
#include "HostileSlots.h"

#include "graphics/render/RenderCapability.h"
#include "standin/render/Renderer2D.h"

namespace {

// A hostile font: the hostile pointer, or for null (the default font) a real menu element.
void* FontOrElement(void* p, const Real& real) { return p != nullptr ? p : real.element; }

// How many texts the game's text routine drew while draw ran.
template <typename Draw>
uintptr_t TextsDrawn(Draw&& draw) {
    // The list of drawn texts is shared and may already hold entries from earlier slots, so only
    // the growth counts: 5 before and 5 after gives 0, while 5 before and 6 after gives 1.
    const size_t before = Standin::Renderer::Texts().size();
    // Has to run between the two readings of the size. It is called directly, so a lambda that
    // captures by reference is still valid here.
    draw();
    return Answer(Standin::Renderer::Texts().size() - before);
}

// Does nothing and reads neither pointer. It exists so that a registration gets past the handler
// check and the filter is what decides.
void OXEL_CALL NoElementDraw(void*, int, void*) {}
// Leaves the colour outputs untouched, so elements would be drawn as usual if it ran before its
// removal.
void OXEL_CALL NoColour(void*, float*, float*, void*) {}

}  // namespace

// Registrations are tried with a null handler, which must give 0, and some again with a real
// handler and a hostile filter, where any id handed out is removed at once. Drawing calls give no
// result, so most answer a fixed 0, and the sweep learns only that they returned. The two font
// slots go further and count the texts that were drawn, which makes "nothing drawn" a failure
// value of 0.
std::vector<Slot> RenderSlots() {
    const RenderInterface& r = RenderCapability::Table();
    using F = Failure;
    using W = When;
    return {
        {"render.GetScreenSize", F::None, W::Never,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Both outputs get the same hostile address, so width and height are written to one
             // place if the call writes at all.
             r.GetScreenSize(h, static_cast<int*>(p), static_cast<int*>(p));
             return Answer(0);
         }},
        {"render.AddFrameCallback", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) {
             // Handler and user word are both null, and the hostile arguments go unused; the
             // missing handler is the whole test.
             return Answer(r.AddFrameCallback(h, nullptr, nullptr));
         }},
        {"render.RemoveFrameCallback", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             return r.RemoveFrameCallback(h, n), Answer(0);
         }},
        {"render.AddFrameBeginCallback", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) {
             return Answer(r.AddFrameBeginCallback(h, nullptr, nullptr));
         }},
        {"render.AddElementDrawCallback", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // A null or empty filter would match every element, yet failure is expected for those
             // as well, because there is no handler.
             return Answer(r.AddElementDrawCallback(h, AsText(p), n, nullptr, nullptr));
         }},
        {"render.AddElementDrawCallback filter", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Null and "" are every element; the others are no texts.
             const uint32_t id = r.AddElementDrawCallback(h, AsText(p), n, &NoElementDraw, nullptr);
             // An accepted filter leaves a live callback, which would then run for elements drawn
             // in later slots. Id 0 means nothing was registered, so there is nothing to remove.
             if (id != 0) r.RemoveCallback(h, id);
             // Null is a good filter and gets a real id, but this slot expects 0 for it, so the
             // answer is replaced. The empty text needs no such step, as the slot already exempts
             // it.
             return p == nullptr ? Answer(0) : Answer(id);
         }},
        {"render.AddElementColourCallback filter", F::Zero, W::UnlessEmptyText,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Follows the same steps as the draw filter slot, for the colour callback.
             const uint32_t id = r.AddElementColourCallback(h, AsText(p), &NoColour, nullptr);
             // The callback is taken off by the general RemoveCallback, as for the draw callback,
             // and not by the colour callback's own remove call.
             if (id != 0) r.RemoveCallback(h, id);
             // A null filter is reported as 0 even though it was accepted, to fit what the slot
             // expects.
             return p == nullptr ? Answer(0) : Answer(id);
         }},
        {"render.RemoveElementDrawCallback", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             return r.RemoveElementDrawCallback(h, n), Answer(0);
         }},
        {"render.AddElementColourCallback", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(r.AddElementColourCallback(h, AsText(p), nullptr, nullptr));
         }},
        {"render.RemoveElementColourCallback", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             return r.RemoveElementColourCallback(h, n), Answer(0);
         }},
        {"render.AddDecorationsCallback", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) {
             return Answer(r.AddDecorationsCallback(h, nullptr, nullptr));
         }},
        {"render.RemoveDecorationsCallback", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             return r.RemoveDecorationsCallback(h, n), Answer(0);
         }},
        {"render.FindFont", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             // Null goes to the game as it is, which answers its default font.
             return p == nullptr ? Answer(0) : Answer(r.FindFont(h, AsText(p)));
         }},
        {"render.DrawText", F::None, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The null font picks the default one, so the hostile text is reached. The integer is
             // used for the place and for the two last arguments alike.
             r.DrawText(h, nullptr, n, n, AsText(p), n, n);
             return Answer(0);
         }},
        // The game's text routine reads its font: anything but a font of the game's draws
        // nothing. Null is the default font, so a real element stands in for it there.
        {"render.DrawText font", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real& real) {
             // Text, place and size are ordinary, so an unchanged count can be put down to the
             // font. Capturing by reference is fine because TextsDrawn runs the lambda before it
             // returns.
             return TextsDrawn([&] { r.DrawText(h, FontOrElement(p, real), 0, 0, "x", 1, 0); });
         }},
        {"render.DrawTexturedRect", F::None, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // The texture is hostile and all numbers are equal, so sizes of zero and below are
             // tried along with extreme places.
             r.DrawTexturedRect(h, static_cast<GameTexture*>(p), n, n, n, n, n);
             return Answer(0);
         }},
        {"render.FillRect", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) {
             r.FillRect(h, n, n, n, n, n);
             return Answer(0);
         }},
        {"render.DrawTextEx", F::None, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // Unlike in the plain text slot, the place stays at 0, 0, so an extreme position
             // can't be what keeps the text from being drawn.
             r.DrawTextEx(h, nullptr, 0, 0, AsText(p), n, n, n);
             return Answer(0);
         }},
        {"render.DrawTextEx font", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real& real) {
             // The integer goes into the last argument, so the font must be refused for each value
             // of it.
             return TextsDrawn(
                 [&] { r.DrawTextEx(h, FontOrElement(p, real), 0, 0, "x", 1, 0, n); });
         }},
        {"render.AddDeviceCallback", F::Zero, W::Always,
         [=](ModHandle* h, void*, int, const Real&) {
             return Answer(r.AddDeviceCallback(h, nullptr, nullptr));
         }},
        {"render.RemoveCallback", F::None, W::Never,
         [=](ModHandle* h, void*, int n, const Real&) { return r.RemoveCallback(h, n), Answer(0); }},
        {"render.GetDeviceIncarnation", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(r.GetDeviceIncarnation(h)); }},
        {"render.DrawQuad", F::None, W::Never,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // One integer fills every corner and size, so the shape is never an ordinary one,
             // whatever texture is passed.
             r.DrawQuad(h, static_cast<GameTexture*>(p), n, n, n, n, n, n, n, n, n);
             return Answer(0);
         }},
        {"render.GetWindow", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(r.GetWindow(h)); }},
        {"render.GetDevice", F::Zero, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(r.GetDevice(h)); }},
        {"render.DrawSprites items", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real& real) {
             // The real texture gets the call past the texture check, so the item pointer and the
             // count are under test.
             return Answer(r.DrawSprites(h, real.texture, static_cast<const SpriteItem*>(p), n));
         }},
        {"render.DrawSprites texture", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int n, const Real&) {
             // One ordinary item, so the texture is the bad argument. Being static, it is built
             // once and is used by the lambda without a capture.
             static const SpriteItem item{0, 0, 8, 8, 0, 0, 0, 1, 1, 0xFFFFFFFFu};
             // The integer is passed as the count although there is one item, so the refusal must
             // not depend on the count being right.
             return Answer(r.DrawSprites(h, static_cast<GameTexture*>(p), &item, n));
         }},
    };
}
