// The box-menu table's slots for the hostile-call sweep. The hostile pointer stands for a
// menu's name, its script's path or a box's name. Back and CloseAll change what is on show by
// design, so only the bad-handle test reaches them.
#include "HostileSlots.h"

#include "screens/box_menu/BoxMenuCapability.h"

std::vector<Slot> BoxMenuSlots() {
    const MenuNavigationInterface& b = BoxMenuCapability::Table();
    using F = Failure;
    using W = When;
    return {
        {"box_menu.RegisterMenu", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(b.RegisterMenu(h, AsText(p)));
         }},
        {"box_menu.RegisterMenuFromScript name", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(b.RegisterMenuFromScript(h, AsText(p), "menus/none.menu"));
         }},
        {"box_menu.RegisterMenuFromScript path", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) {
             return Answer(b.RegisterMenuFromScript(h, "hostile", AsText(p)));
         }},
        {"box_menu.MenuExists", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(b.MenuExists(h, AsText(p))); }},
        {"box_menu.CurrentMenuName", F::EmptyText, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(b.CurrentMenuName(h)); }},
        {"box_menu.CurrentBoxName", F::EmptyText, W::Never,
         [=](ModHandle* h, void*, int, const Real&) { return Answer(b.CurrentBoxName(h)); }},
        {"box_menu.EnterMenu", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(b.EnterMenu(h, AsText(p))); }},
        {"box_menu.ShowBox", F::Zero, W::Always,
         [=](ModHandle* h, void* p, int, const Real&) { return Answer(b.ShowBox(h, AsText(p))); }},
    };
}
