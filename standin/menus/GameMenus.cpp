// The game's side of its menus: the manager record, the items beside each menu, and the menu
// frame that takes a click result and acts on it through the game's routines.
#include "GameMenus.h"

#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "standin/memory/Allocator.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "MenuContents.h"

namespace Standin {

namespace {

using FindRoutine = GameMenu*(__attribute__((thiscall))*)(GameMenuManager*, const char* name);
using NameRoutine = void(__attribute__((thiscall))*)(GameMenuManager*, const char* name);
using ManagerRoutine = void(__attribute__((thiscall))*)(GameMenuManager*);
using TakeRoutine = void(__attribute__((thiscall))*)(GameMenu*, GameClickResult* result);

// Compared by text, not by address. Click results can point at it for as long as the program runs.
constexpr const char* kBack = "ID_BACK";

// Items are kept beside the menus, keyed by menu address. Click results point into the strings
// stored here, so those texts last only until the menu's items are replaced or erased.
std::map<const GameMenu*, std::vector<GameMenuItem>>& ItemStore() {
    static std::map<const GameMenu*, std::vector<GameMenuItem>> items;
    return items;
}

// Every menu object CBaseMenu_Construct made, wherever it came from: the game keeps them and
// lets go of them all at its exit, whether its manager still lists them or not.
std::set<GameMenu*>& Constructed() {
    static std::set<GameMenu*> menus;
    return menus;
}

// The image's offset from its preferred address, kept here so that Address and Construct work
// without being given the image.
int32_t& Delta() {
    static int32_t delta = 0;
    return delta;
}

// Slot 21 of a menu's table, which Menu_GoBack and Menu_CloseAll call on the box they close.
__attribute__((thiscall, force_align_arg_pointer)) void MenuHidden(GameMenu* /*menu*/) {}
// Fills the slots other than 21. Under thiscall the callee removes stack arguments, so this body
// suits only calls that pass none.
__attribute__((thiscall, force_align_arg_pointer)) void MenuNothing(GameMenu* /*menu*/) {}

constexpr size_t kVtableSlots = 24;
constexpr size_t kHiddenSlot = 21;

// A box on show takes precedence over the current menu, so clicks go to the box until it is
// closed.
GameMenu* Top(GameMenuManager* manager) {
    if (manager == nullptr) return nullptr;
    return manager->box != nullptr ? manager->box : manager->current;
}

// Building a std::string from null is undefined, so null becomes an empty string.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

namespace Menus {

// The order matters: the delta must be set before Construct computes the table's address, and both
// stores are emptied first because their keys are addresses from the previous session.
void SetUp(const GameImage& image) {
    Delta() = image.Delta();
    ItemStore().clear();
    Constructed().clear();
    auto** vtable = image.At<void*>(kMenuVtableAddress);
    for (size_t i = 0; i < kVtableSlots; ++i) {
        vtable[i] = reinterpret_cast<void*>(i == kHiddenSlot ? &MenuHidden : &MenuNothing);
    }
    auto* manager = image.At<GameMenuManager>(kMenuManagerRecordAddress);
    std::memset(manager, 0, sizeof *manager);
    // The index of the last entry, so -1 means an empty history; the zero left by memset would
    // claim one entry.
    manager->historyTop = -1;
    *image.At<uint32_t>(kMenuManagerAddress) =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(manager));
    // These menus lie inside the manager record itself, so they need constructing but are never
    // allocated.
    for (GameMenu& menu : manager->own) Construct(&menu);
}

// Writes over the fields without reading them, so it works on raw memory. It frees nothing, so a
// menu that already holds contents must have them released first.
void Construct(GameMenu* menu) {
    if (menu == nullptr) return;
    menu->vtable = reinterpret_cast<const void*>(Address(kMenuVtableAddress));
    menu->groups = nullptr;
    menu->groupCount = 0;
    menu->tables = nullptr;
    menu->tableCount = 0;
    menu->click = GameClickResult{};
    menu->images = nullptr;
    menu->animatedImages = nullptr;
    menu->models = nullptr;
    menu->modelCount = 0;
    menu->staticTexts = nullptr;
    menu->constructed = 0;
    menu->disabled = 0;
    // The allocator can hand out an address again, and the new menu must not inherit the items of
    // the one that lived there before.
    ItemStore().erase(menu);
    Constructed().insert(menu);
}

// Frees the menus at the game's exit. A second call finds the set and the list empty and releases
// nothing more.
void Release(const GameImage& image) {
    GameMenuManager* manager = Manager(image);
    if (manager == nullptr) return;
    // Merging the listed menus into a set means that a menu both constructed and listed is
    // released once.
    std::set<GameMenu*> menus = Constructed();
    for (int32_t i = 0; i < manager->menuCount; ++i) menus.insert(manager->menus[i]);
    // What the menus hold goes with them: elements, tables, records and models; an object
    // of the allocator's goes back to it, unless it went already and is no menu any more.
    for (GameMenu* menu : menus) {
        // Menus inside the manager record give up their contents, but their memory is not a block
        // of the allocator and must not be passed to it.
        const bool own = menu == &manager->own[0] || menu == &manager->own[1];
        const std::optional<LiveBlock> block = own ? std::nullopt : Allocator::Find(menu);
        // The block lookup comes first, so the vtable is read only from live memory. Size and
        // vtable then tell a menu from another object that has since taken the same address. A
        // null list entry is not found and is skipped too.
        if (!own && (!block || block->size != sizeof(GameMenu) ||
                     menu->vtable != reinterpret_cast<const void*>(Address(kMenuVtableAddress)))) {
            continue;
        }
        // Contents go before the object, because the pointers to them are stored in it.
        MenuContents::Release(menu);
        if (!own) Allocator::Release(menu);
    }
    Constructed().clear();
    if (manager->menus != nullptr) Allocator::Release(manager->menus);
    manager->menus = nullptr;
    manager->menuCount = 0;
}

// Reads the game's global on each call instead of remembering the record, so it follows whatever
// the game has written there, null included.
GameMenuManager* Manager(const GameImage& image) {
    return reinterpret_cast<GameMenuManager*>(
        static_cast<uintptr_t>(*image.At<uint32_t>(kMenuManagerAddress)));
}

std::vector<GameMenuItem> Items(const GameMenu* menu) {
    // Looked up with find because operator[] would add an empty entry for every menu asked about.
    const auto found = ItemStore().find(menu);
    return found != ItemStore().end() ? found->second : std::vector<GameMenuItem>{};
}

void SetItems(const GameMenu* menu, std::vector<GameMenuItem> items) {
    // An empty list removes the entry, so a menu without items and an unknown menu look the same
    // to Click and Items.
    if (items.empty()) {
        ItemStore().erase(menu);
    } else {
        ItemStore()[menu] = std::move(items);
    }
}

// The sum is taken in 32-bit unsigned arithmetic, so a negative delta works: 0x00500000 with
// -0x1000 gives 0x004FF000.
uintptr_t Address(uint32_t preferredAddress) { return preferredAddress + Delta(); }

// Only records the click in the top menu, replacing one still waiting there; nothing happens until
// Update takes it. False means that no click was recorded.
bool Click(const GameImage& image, const char* itemId) {
    GameMenu* top = Top(Manager(image));
    if (top == nullptr || itemId == nullptr) return false;
    // Going back needs no entry in the item store, so it works on a menu without items.
    if (std::strcmp(itemId, kBack) == 0) {
        top->click = GameClickResult{top->name, kBack, nullptr, nullptr, 0};
        return true;
    }
    const auto found = ItemStore().find(top);
    if (found == ItemStore().end()) return false;
    for (const GameMenuItem& item : found->second) {
        if (item.id != itemId) continue;
        // The first item with the id wins. Empty menu names are passed as null, and the other
        // pointers refer to the menu's name and the stored item, so the items must not be reset
        // before the click is taken.
        top->click = GameClickResult{top->name, item.id.c_str(),
                                     item.subMenu.empty() ? nullptr : item.subMenu.c_str(),
                                     item.boxMenu.empty() ? nullptr : item.boxMenu.c_str(), 0};
        return true;
    }
    return false;
}

// Calls the routine through its address in the image, so a detour placed there runs as well. With
// no menu on show, result is left untouched and null is returned.
GameMenu* Take(const GameImage& image, GameClickResult& result) {
    GameMenu* top = Top(Manager(image));
    if (top == nullptr) return nullptr;
    reinterpret_cast<TakeRoutine>(image.Address(kMenuTakeClickResultAddress))(top, &result);
    return top;
}

// One result leads to at most one step: entering a menu comes before showing a box, and both come
// before going back.
Frame::Act Apply(const GameImage& image, const GameClickResult& result) {
    // Copied first: the texts live in menus the step may change.
    const std::string menuName = Text(result.menuName);
    const std::string itemId = Text(result.itemId);
    const std::string enterMenu = Text(result.enterMenu);
    const std::string showBox = Text(result.showBox);
    const GameMenuManager* manager = Manager(image);
    if (!enterMenu.empty()) {
        Enter(image, enterMenu.c_str());
        return Frame::Act::Entered;
    }
    if (!showBox.empty()) {
        ShowBox(image, showBox.c_str());
        return Frame::Act::ShownBox;
    }
    // "ID_BACK", or an empty click on the box on show, which closes it.
    const bool boxDismissed = result.itemId != nullptr && itemId.empty() && manager != nullptr &&
                              manager->box != nullptr && menuName == manager->box->name;
    // With box "B" on show, menu name "B" and an empty but non-null item id closes it. A null item
    // id means no click at all and does nothing.
    if (itemId == kBack || boxDismissed) {
        GoBack(image);
        return Frame::Act::WentBack;
    }
    return Frame::Act::Nothing;
}

// One frame: take the top menu's click, note it, then act on it. The texts are copied into the
// frame before Apply, which may change the menus that own them. ran stays unset when there is no
// menu to ask.
Frame Update(const GameImage& image) {
    Frame frame;
    GameClickResult result{};
    if (Take(image, result) == nullptr) return frame;
    frame.ran = true;
    frame.menuName = Text(result.menuName);
    frame.itemId = Text(result.itemId);
    frame.enterMenu = Text(result.enterMenu);
    frame.showBox = Text(result.showBox);
    frame.act = Apply(image, result);
    return frame;
}

GameMenu* Find(const GameImage& image, const char* name) {
    return reinterpret_cast<FindRoutine>(image.Address(kMenuFindByMenuIdAddress))(
        Manager(image), name);
}

// The manager is passed on unchecked, so SetUp must have run. Apply passes its own copy of the
// name, which stays valid while the routine changes menus.
void Enter(const GameImage& image, const char* name) {
    reinterpret_cast<NameRoutine>(image.Address(kMenuEnterMenuAddress))(Manager(image), name);
}

void ShowBox(const GameImage& image, const char* name) {
    reinterpret_cast<NameRoutine>(image.Address(kMenuShowBoxAddress))(Manager(image), name);
}

void GoBack(const GameImage& image) {
    reinterpret_cast<ManagerRoutine>(image.Address(kMenuGoBackAddress))(Manager(image));
}

void CloseAll(const GameImage& image) {
    reinterpret_cast<ManagerRoutine>(image.Address(kMenuCloseAllAddress))(Manager(image));
}

// No manager and no current menu both give an empty name.
std::string CurrentName(const GameImage& image) {
    const GameMenuManager* manager = Manager(image);
    return manager != nullptr && manager->current != nullptr ? manager->current->name : "";
}

std::string BoxName(const GameImage& image) {
    const GameMenuManager* manager = Manager(image);
    return manager != nullptr && manager->box != nullptr ? manager->box->name : "";
}

std::vector<std::string> History(const GameImage& image) {
    std::vector<std::string> names;
    const GameMenuManager* manager = Manager(image);
    if (manager == nullptr) return names;
    // historyTop is itself a valid index, hence <=: 1 yields two names, -1 none. No more than
    // eight are read whatever the top says, and a null entry becomes "?" so that later names keep
    // their positions.
    for (int32_t i = 0; i <= manager->historyTop && i < 8; ++i) {
        names.push_back(manager->history[i] != nullptr ? manager->history[i]->name : "?");
    }
    return names;
}

}  // namespace Menus

}  // namespace Standin
