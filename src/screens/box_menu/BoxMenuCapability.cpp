// The menu-navigation table and the navigation state. A step a mod asks for while a menu is
// up is kept as a pending step (one at a time: a later one replaces it) and handed to the game
// in the next click result it takes from the top menu, within 500 ms; inside a click dispatch
// the step goes into that click's own result.
#include "BoxMenuCapability.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModApi.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/text/ModText.h"
#include "platform/Platform.h"
#include "screens/shared/menus/MenuElements.h"
#include "screens/shared/menus/MenuRoutines.h"
#include "screens/shared/menus/RegisteredMenu.h"

namespace {

constexpr uint32_t kLapseMilliseconds = 500;
constexpr size_t kTextLimit = 4096;
// Lines of the loader's allocations, as the game's allocator records them.
constexpr uint32_t kEmptyMenuLine = 226;
constexpr uint32_t kScriptMenuLine = 274;
constexpr uint32_t kGrowArrayLine = 102;
constexpr uint32_t kNewArrayLine = 104;

constexpr const char kEmpty[] = "";
constexpr const char kBackId[] = "ID_BACK";

MenuNavigationInterface table{};

// Holds two kinds of request. The pending and back fields wait across frames and carry a tick so
// they can lapse; the dispatch fields belong to one click and are reset by BeginClickDispatch.
// insideDispatch decides which kind a mod's call fills.
struct Navigation {
    // A step waiting for the game: the target's name (inside its menu object).
    const char* pendingName = nullptr;
    bool pendingIsBox = false;
    uint32_t pendingTick = 0;
    // Kept apart from the pending step, so both can wait at once; the back request is then looked
    // at first.
    bool backRequested = false;
    uint32_t backTick = 0;
    // While the mods' click subscribers run.
    bool insideDispatch = false;
    const char* dispatchMenu = nullptr;
    const char* dispatchBox = nullptr;
    bool dispatchBack = false;
};
Navigation navigation;

// The limit itself still counts as fresh: a request made at tick 1000 is taken at 1500 and dropped
// at 1501.
bool Fresh(uint32_t tick) { return Platform::Milliseconds() - tick <= kLapseMilliseconds; }

// The mod's text, read whole and not empty.
bool Path(const char* text, std::string& path) {
    std::string_view read;
    if (ModText::Read(text, kTextLimit, read) != ModText::Status::Read || read.empty()) {
        return false;
    }
    path.assign(read);
    return true;
}

// The same, cut to what a menu name holds.
bool MenuName(const char* text, std::string& name) {
    if (!Path(text, name)) return false;
    // One byte is left for the terminator, which RegisterMenu copies along with the name. The cut
    // happens before the Exists check, so two long names that agree up to the limit count as the
    // same menu.
    constexpr size_t kLongest = GameMenuLayout::kNameCapacity - 1;
    if (name.size() > kLongest) name.resize(kLongest);
    return true;
}

bool Exists(GameMenuManager* manager, const std::string& name) {
    if (MenuRoutines::FindByMenuId(manager, name.c_str()) == nullptr) return false;
    Log::Write(LogLevel::Warn, "A mod tried to register menu '%s', which already exists",
               name.c_str());
    return true;
}

// The manager's array grows by one entry holding the menu.
bool Append(GameMenuManager* manager, void* menu) {
    // An entry is a 4-byte pointer. With 3 menus the array is resized to 3 * 4 + 4 = 16 bytes, the
    // new menu goes to index 3 and the count becomes 4. A missing or empty array starts as one
    // entry at index 0.
    void** menus = nullptr;
    int32_t index = 0;
    if (manager->menus != nullptr && manager->menuCount > 0) {
        index = manager->menuCount;
        menus = static_cast<void**>(MenuRoutines::Realloc(
            manager->menus, static_cast<uint32_t>(index) * 4 + 4, kGrowArrayLine));
    } else {
        menus = static_cast<void**>(MenuRoutines::Alloc(4, kNewArrayLine));
    }
    // The manager is written only after this check, so a failed allocation leaves its array
    // pointer and count unchanged.
    if (menus == nullptr) return false;
    menus[index] = menu;
    manager->menus = menus;
    manager->menuCount = index + 1;
    return true;
}

// Makes the result look like a click that leads back: an empty item id when the menu is the open
// box, ID_BACK otherwise. Both targets are nulled so that no other step goes with it.
void BackInjection(const GameMenuManager& manager, const void* menu, GameClickResult& result) {
    result.menuName = GameMenus::NameOf(menu);
    result.itemId = manager.box == menu ? kEmpty : kBackId;
    result.enterMenu = nullptr;
    result.showBox = nullptr;
    result.word = 0;
}

GameClickResult* Writable(GameClickResult* result) {
    return Memory::IsCommitted(result, sizeof *result) ? result : nullptr;
}

// EnterMenu and ShowBox: 1 when the menu exists, the step taken now or kept.
int Step(ModHandle* handle, const char* what, const char* name, bool box) {
    // A step takes one of three ways: during a click dispatch it is noted for that click's result,
    // with a menu or box up it is kept for a later result, and with neither up the game's routine
    // is called at once. All three return 1, so 1 does not mean the menu is already showing.
    return Operation::Run(what, handle, 0, LastError::Keep, [&]() -> int {
        GameMenuManager* manager = GameMenus::Manager();
        std::string_view read;
        if (manager == nullptr || ModText::Read(name, kTextLimit, read) != ModText::Status::Read) {
            return 0;
        }
        const std::string wanted(read);
        // The name is taken from the menu object and not from wanted, which is gone when this call
        // returns, while a kept step is read frames later.
        const char* target = GameMenus::NameOf(MenuRoutines::FindByMenuId(manager, wanted.c_str()));
        if (target == nullptr) return 0;
        if (navigation.insideDispatch) {
            // Setting one field nulls the other, so the last call in a dispatch wins: EnterMenu
            // followed by ShowBox leaves only the box.
            navigation.dispatchMenu = box ? nullptr : target;
            navigation.dispatchBox = box ? target : nullptr;
        } else if (manager->box != nullptr || manager->current != nullptr) {
            // Name, kind and tick are replaced together, so a newer step also gets a full 500 ms
            // of its own.
            navigation.pendingName = target;
            navigation.pendingIsBox = box;
            navigation.pendingTick = Platform::Milliseconds();
        } else if (box) {
            MenuRoutines::ShowBox(manager, target);
        } else {
            MenuRoutines::EnterMenu(manager, target);
        }
        return 1;
    });
}

// The field pointer picks the current menu or the box, so both name queries share this body. No
// manager or no name gives an empty string, sparing the mod a null.
const char* NameOrEmpty(ModHandle* handle, const char* what, void* GameMenuManager::*field) {
    return Operation::Run(what, handle, kEmpty, LastError::Keep, [&]() -> const char* {
        const GameMenuManager* manager = GameMenus::Manager();
        if (manager == nullptr) return kEmpty;
        const char* name = GameMenus::NameOf(manager->*field);
        return name != nullptr ? name : kEmpty;
    });
}

}  // namespace

namespace BoxMenuCapability {

bool Install() {
    // The routines are located first, because the functions put into the table call them. On
    // failure the table is neither filled nor offered.
    if (!MenuRoutines::Locate()) {
        Log::Write(LogLevel::Warn,
                   "Not every routine the menu-navigation interface needs was located, so it "
                   "will not be offered");
        return false;
    }
    table.size = sizeof table;
    table.RegisterMenu = &RegisterMenu;
    table.RegisterMenuFromScript = &RegisterMenuFromScript;
    table.MenuExists = &MenuExists;
    table.CurrentMenuName = &CurrentMenuName;
    table.CurrentBoxName = &CurrentBoxName;
    table.EnterMenu = &EnterMenu;
    table.Back = &Back;
    table.ShowBox = &ShowBox;
    table.CloseAll = &CloseAll;
    ModApi::SetTable(offsetof(OxelHost, boxMenu), &table);
    Log::Write(LogLevel::Info, "Menu-navigation interface installed");
    return true;
}

void Uninstall() {
    RegisteredMenus::Clear();
    // Drops the kept name pointers, which lead into menu objects, so no earlier step is handed
    // over after this.
    navigation = Navigation{};
    MenuRoutines::Clear();
    table = MenuNavigationInterface{};
}

const struct MenuNavigationInterface& Table() { return table; }

int OXEL_CALL RegisterMenu(ModHandle* handle, const char* name) {
    return Operation::Register("a mod's call of RegisterMenu", handle, 0, LastError::Keep, [&] {
        GameMenuManager* manager = GameMenus::Manager();
        std::string menuName;
        // The checks run in this order because Exists needs both a manager and the cut name. A
        // refusal here has allocated nothing.
        if (manager == nullptr || !MenuName(name, menuName) || Exists(manager, menuName)) {
            return 0;
        }
        void* menu = MenuRoutines::NewMenu(kEmptyMenuLine);
        if (menu == nullptr) return 0;
        // The name goes in before Append makes the menu visible to the game, which looks menus up
        // by name. MenuName's cut ensures that the text and its terminator fit.
        std::memcpy(static_cast<char*>(menu) + GameMenuLayout::kNameOffset, menuName.c_str(),
                    menuName.size() + 1);
        if (!Append(manager, menu)) {
            MenuRoutines::Free(menu);  // never seen by the game
            return 0;
        }
        if (!RegisteredMenus::Add(handle, menu, menuName.c_str())) return 0;
        Log::Write(LogLevel::Info, "[%s] registered menu '%s'", handle->id.c_str(),
                   menuName.c_str());
        return 1;
    });
}

int OXEL_CALL RegisterMenuFromScript(ModHandle* handle, const char* name, const char* path) {
    return Operation::Register("a mod's call of RegisterMenuFromScript", handle, 0,
                               LastError::Keep, [&] {
        GameMenuManager* manager = GameMenus::Manager();
        std::string menuName;
        std::string script;
        // Both texts and the free name are settled before NewMenu, since an object made below is
        // not freed when a later step fails.
        if (manager == nullptr || !MenuName(name, menuName) || !Path(path, script) ||
            Exists(manager, menuName)) {
            return 0;
        }
        void* menu = MenuRoutines::NewMenu(kScriptMenuLine);
        if (menu == nullptr) return 0;
        const char* id = handle->id.c_str();
        // From here on the object is the game's as well: it was constructed by the game and
        // may be handed to its script routines, so a failed build leaves it unfreed.
        if (!MenuRoutines::FileExists(script.c_str())) {
            Log::Write(LogLevel::Warn,
                       "[%s] asked for menu '%s' from '%s', which no mod or the game provides", id,
                       menuName.c_str(), script.c_str());
            return 0;
        }
        // Register is given the manager, the script and the name, so this way in neither copies
        // the name nor calls Append itself.
        if (!MenuRoutines::Register(manager, menu, script.c_str(), menuName.c_str())) {
            Log::Write(LogLevel::Warn, "[%s] menu '%s' could not be built from '%s'", id,
                       menuName.c_str(), script.c_str());
            // Its load may have gone through before the game failed, so the element registry
            // knows it; unless the game kept it after all, no mod may reach it by name.
            if (MenuRoutines::FindByMenuId(manager, menuName.c_str()) != menu) {
                MenuElements::Forget(static_cast<uint8_t*>(menu));
            }
            return 0;
        }
        // Reached only when the build succeeded; it ties the menu to the mod that asked for it.
        if (!RegisteredMenus::Add(handle, menu, menuName.c_str())) return 0;
        Log::Write(LogLevel::Info, "[%s] registered menu '%s' from '%s'", id, menuName.c_str(),
                   script.c_str());
        return 1;
    });
}

int OXEL_CALL MenuExists(ModHandle* handle, const char* name) {
    return Operation::Run("a mod's call of MenuExists", handle, 0, LastError::Keep, [&] {
        GameMenuManager* manager = GameMenus::Manager();
        std::string_view read;
        if (manager == nullptr || ModText::Read(name, kTextLimit, read) != ModText::Status::Read) {
            return 0;
        }
        // Copied into a string because the lookup wants a terminated text and a view does not
        // promise one. The name is searched for in full, not cut as RegisterMenu cuts it.
        return MenuRoutines::FindByMenuId(manager, std::string(read).c_str()) != nullptr ? 1 : 0;
    });
}

const char* OXEL_CALL CurrentMenuName(ModHandle* handle) {
    return NameOrEmpty(handle, "a mod's call of CurrentMenuName", &GameMenuManager::current);
}

const char* OXEL_CALL CurrentBoxName(ModHandle* handle) {
    return NameOrEmpty(handle, "a mod's call of CurrentBoxName", &GameMenuManager::box);
}

int OXEL_CALL EnterMenu(ModHandle* handle, const char* name) {
    return Step(handle, "a mod's call of EnterMenu", name, false);
}

int OXEL_CALL ShowBox(ModHandle* handle, const char* name) {
    return Step(handle, "a mod's call of ShowBox", name, true);
}

void OXEL_CALL Back(ModHandle* handle) {
    Operation::Run("a mod's call of Back", handle, LastError::Keep, [&] {
        const GameMenuManager* manager = GameMenus::Manager();
        if (manager == nullptr) return;
        // Follows the same split as Step, but with no menu or box up there is nothing to go back
        // from and the call does nothing.
        if (navigation.insideDispatch) {
            navigation.dispatchBack = true;
        } else if (manager->box != nullptr || manager->current != nullptr) {
            navigation.backRequested = true;
            navigation.backTick = Platform::Milliseconds();
        }
    });
}

void OXEL_CALL CloseAll(ModHandle* handle) {
    // Takes effect at once, even during a click dispatch, and leaves steps already kept in
    // navigation as they are.
    Operation::Run("a mod's call of CloseAll", handle, LastError::Keep,
                   [&] { MenuRoutines::CloseAll(GameMenus::Manager()); });
}

// The answers of the previous click are cleared here, at the start, and not in EndClickDispatch,
// so HandOffAfterClick can still read them once the subscribers are done. insideDispatch is set
// last, when the fields are empty.
void BeginClickDispatch() {
    navigation.dispatchMenu = nullptr;
    navigation.dispatchBox = nullptr;
    navigation.dispatchBack = false;
    navigation.insideDispatch = true;
}

void EndClickDispatch() { navigation.insideDispatch = false; }

// True means the click's result was rewritten. A menu or box asked for wins over Back when
// subscribers asked for both. The answers are not cleared here, so a second call before the next
// BeginClickDispatch would hand over the same step again.
bool HandOffAfterClick(const void* menu, GameClickResult* result) {
    const GameMenuManager* manager = GameMenus::Manager();
    if (manager == nullptr || Writable(result) == nullptr) return false;
    if (navigation.dispatchMenu != nullptr || navigation.dispatchBox != nullptr) {
        result->enterMenu = navigation.dispatchMenu;
        result->showBox = navigation.dispatchBox;
        result->word = 0;
        result->itemId = kEmpty;
        return true;
    }
    if (navigation.dispatchBack) {
        BackInjection(*manager, menu, *result);
        return true;
    }
    return false;
}

void HandOffWhenNothingClicked(const void* menu, GameClickResult* result) {
    // The game takes a click result every frame; with no step waiting, nothing is read.
    if (!navigation.backRequested && navigation.pendingName == nullptr) return;
    const GameMenuManager* manager = GameMenus::Manager();
    if (manager == nullptr || menu == nullptr || Writable(result) == nullptr) return;
    // An open box lies over the current menu and so counts as the top. A result for any other menu
    // returns below with the request still waiting.
    const void* top = manager->box != nullptr ? manager->box : manager->current;
    if (menu != top) return;
    if (navigation.backRequested) {
        // Cleared before its age is checked, so a lapsed request is dropped and the pending step
        // gets its turn in this same call. A fresh one returns at once, leaving a pending step for
        // a later result.
        navigation.backRequested = false;
        if (Fresh(navigation.backTick)) {
            BackInjection(*manager, menu, *result);
            return;
        }
    }
    if (navigation.pendingName == nullptr) return;
    // Taken out before the age check, so a step is handed over at most once: one kept at tick 1000
    // and first looked at by 1600 is discarded, not tried again.
    const char* name = navigation.pendingName;
    navigation.pendingName = nullptr;
    if (!Fresh(navigation.pendingTick)) return;
    result->menuName = GameMenus::NameOf(menu);
    result->word = 0;
    // Exactly one of the two targets is set, and the empty item id keeps the result from naming an
    // item of the menu.
    result->enterMenu = navigation.pendingIsBox ? nullptr : name;
    result->showBox = navigation.pendingIsBox ? name : nullptr;
    result->itemId = kEmpty;
}

}  // namespace BoxMenuCapability
