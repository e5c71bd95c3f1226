// The HUD table's slots for the hostile-call sweep. The hostile pointer stands for the key, the
// value or the fragment, the hostile integer for the key's index or the image's.
#include "HostileSlots.h"

#include "world/hud/HudCapability.h"

std::vector<Slot> HudSlots() {
    const HudInterface& h = HudCapability::Table();
    using F = Failure;
    using W = When;
    return {
        {"hud.GetProperty key", F::Zero, W::Always,
         [=](ModHandle* m, void* p, int, const Real&) {
             PropertyValue value{};
             return Answer(h.GetProperty(m, AsText(p), &value));
         }},
        {"hud.GetProperty value", F::Zero, W::Always,
         [=](ModHandle* m, void* p, int, const Real&) {
             return Answer(h.GetProperty(m, "points_pos", Out<PropertyValue>(p)));
         }},
        {"hud.SetProperty key", F::Zero, W::Always,
         [=](ModHandle* m, void* p, int, const Real&) {
             const PropertyValue value{OXEL_VALUE_FLOATS, 2, 0, {1.0f, 2.0f}, nullptr};
             return Answer(h.SetProperty(m, AsText(p), &value));
         }},
        {"hud.SetProperty value", F::Zero, W::Always,
         [=](ModHandle* m, void* p, int, const Real&) {
             return Answer(h.SetProperty(m, "points_pos", In<PropertyValue>(p)));
         }},
        {"hud.HasProperty", F::Zero, W::Always,
         [=](ModHandle* m, void* p, int, const Real&) { return Answer(h.HasProperty(m, AsText(p))); }},
        {"hud.GetPropertyCount", F::Zero, W::Never,
         [=](ModHandle* m, void*, int, const Real&) { return Answer(h.GetPropertyCount(m)); }},
        {"hud.GetPropertyName", F::EmptyText, W::UnlessZero,
         [=](ModHandle* m, void*, int n, const Real&) {
             return Answer(h.GetPropertyName(m, static_cast<uint32_t>(n)));
         }},
        {"hud.AddImages", F::Zero, W::Always,
         [=](ModHandle* m, void* p, int, const Real&) { return Answer(h.AddImages(m, AsText(p))); }},
        {"hud.GetImageCount", F::Zero, W::Never,
         [=](ModHandle* m, void*, int, const Real&) { return Answer(h.GetImageCount(m)); }},
        // Index 0 names the HUD's first image once the game has read its HUD.
        {"hud.RemoveImage", F::Zero, W::UnlessZero,
         [=](ModHandle* m, void*, int n, const Real&) { return Answer(h.RemoveImage(m, n)); }},
    };
}
