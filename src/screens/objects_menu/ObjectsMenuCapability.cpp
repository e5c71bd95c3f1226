// The menu elements table. Operations check the handle's tag and nothing else of the last
// error; an element must be one the registry collected, a menu or key text must be the
// mod's readable memory before the loader or the game reads it.
#include "ObjectsMenuCapability.h"

#include <cstring>

#include "MenuFragment.h"
#include "MenuHooks.h"
#include "MenuPropertyTable.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModApi.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"
#include "core/mods/ReleaseSlots.h"
#include "screens/shared/menus/MenuElement.h"
#include "screens/shared/menus/MenuElementRoutines.h"
#include "screens/shared/menus/MenuElements.h"
#include "screens/shared/menus/MenuEvents.h"

namespace {

// Install hands out this object's address, so it is filled and emptied in place and must not be
// replaced by another. Its function pointers are null until Fill has run.
MenuInterface table{};
// Set only at the very end of a successful Install, so a failed attempt can be made again.
bool installed = false;

// The menu names and ids the game compares are short; a longer text is no menu of the game.
constexpr size_t kMaxNameText = 4096;
// A fragment is handed to the game's parser whole.
constexpr size_t kMaxFragmentText = 1 << 20;

// A null text is refused before the memory test. The length found is dropped, since the callers
// only need to know that the text can be read up to its NUL within the limit.
bool ReadableText(const char* text, size_t limit) {
    size_t length = 0;
    return text != nullptr && Memory::IsCommittedText(text, limit, length);
}

// An unreadable name and a name the registry doesn't know both give null, so callers treat them
// alike.
uint8_t* MenuNamed(const char* name) {
    return ReadableText(name, kMaxNameText) ? MenuElements::FindMenu(name) : nullptr;
}

// Operations work on this function's result and not on the mod's pointer, which may belong to a
// menu that is gone. The lookup comes before any read through it.
uint8_t* Element(void* element) {
    return MenuElements::Contains(element) ? static_cast<uint8_t*>(element) : nullptr;
}

// A table element with its line and column counts.
uint8_t* TableElement(void* element, int32_t& lines, int32_t& columns) {
    uint8_t* table = Element(element);
    // The kind must be known first: in other kinds the bytes at the two count offsets belong to
    // other fields. On null the counts are left alone, so callers start them at 0.
    if (table == nullptr || MenuElements::Kind(table) != MenuElement::kTable) return nullptr;
    lines = MenuGame::At<int32_t>(table, MenuGame::kTableLineCountOffset);
    columns = MenuGame::At<int32_t>(table, MenuGame::kTableColumnCountOffset);
    return table;
}

uint32_t OXEL_CALL Subscribe(ModHandle* handle, int event, MenuEventFunction fn, void* user) {
    return Operation::Register("a mod's call of Subscribe", handle, 0u, LastError::Keep,
                               [&] { return MenuEvents::Subscribe(handle, event, fn, user); });
}

void* OXEL_CALL FindObject(ModHandle* handle, const char* menuName, const char* id) {
    return Operation::Run("a mod's call of FindObject", handle, static_cast<void*>(nullptr),
                          LastError::Keep, [&]() -> void* {
        uint8_t* menu = MenuNamed(menuName);
        if (menu == nullptr || !ReadableText(id, kMaxNameText)) return nullptr;
        // Install gives up when this routine isn't located, but Uninstall clears the addresses, so
        // the test stays in front of the call.
        const uintptr_t find = MenuElementRoutines::Get().findItemById;
        if (find != 0) {
            void* found = reinterpret_cast<MenuGame::FindItemById>(find)(menu, id);
            // The game's find passes through the registry too. An object it finds that was not
            // collected gives null at once, without trying the search below.
            if (found != nullptr) return Element(found);
        }
        // When the game's routine finds nothing, the collected elements are compared by their "id"
        // key, which reaches tables and static texts at their own offsets. Kinds with no such key,
        // such as images, fail in Get and are passed over; the first match in registry order wins.
        const std::vector<uint8_t*>* elements = MenuElements::ElementsOf(menu);
        if (elements == nullptr) return nullptr;
        for (uint8_t* element : *elements) {
            PropertyValue value{};
            const uint32_t kind = MenuElements::Kind(element);
            if (MenuProperties::Get(element, kind, "id", &value) == 1 && value.kind == 4 &&
                std::strcmp(value.text, id) == 0) {
                return Element(element);
            }
        }
        return nullptr;
    });
}

int OXEL_CALL CountObjects(ModHandle* handle, const char* menuName) {
    return Operation::Run("a mod's call of CountObjects", handle, 0, LastError::Keep, [&] {
        uint8_t* menu = MenuNamed(menuName);
        const std::vector<uint8_t*>* elements = menu ? MenuElements::ElementsOf(menu) : nullptr;
        // An unknown menu and one without collected elements both count as 0.
        return elements ? static_cast<int>(elements->size()) : 0;
    });
}

void* OXEL_CALL GetObject(ModHandle* handle, const char* menuName, int index) {
    return Operation::Run("a mod's call of GetObject", handle, static_cast<void*>(nullptr),
                          LastError::Keep, [&]() -> void* {
        uint8_t* menu = MenuNamed(menuName);
        const std::vector<uint8_t*>* elements = menu ? MenuElements::ElementsOf(menu) : nullptr;
        // Accepts the indexes 0 to CountObjects - 1. The test for a negative index comes before
        // the cast, which would turn it into a huge number.
        if (elements == nullptr || index < 0 || static_cast<size_t>(index) >= elements->size()) {
            return nullptr;
        }
        return (*elements)[static_cast<size_t>(index)];
    });
}

// The empty string stands for an element not in the registry as well as for a kind without an "id"
// key. Any other result points into the element itself and isn't a copy.
const char* OXEL_CALL GetObjectId(ModHandle* handle, void* element) {
    return Operation::Run("a mod's call of GetObjectId", handle, "", LastError::Keep,
                          [&]() -> const char* {
        uint8_t* known = Element(element);
        if (known == nullptr) return "";
        PropertyValue value{};
        if (MenuProperties::Get(known, MenuElements::Kind(known), "id", &value) != 1 ||
            value.kind != 4) {
            return "";
        }
        return value.text;
    });
}

int OXEL_CALL GetProperty(ModHandle* handle, void* element, const char* key, PropertyValue* out) {
    return Operation::Run("a mod's call of GetProperty", handle, 0, LastError::Keep, [&] {
        uint8_t* known = Element(element);
        // Only the element is checked here; the key and the out record are tested inside
        // MenuProperties::Get.
        return known ? MenuProperties::Get(known, MenuElements::Kind(known), key, out) : 0;
    });
}

int OXEL_CALL SetProperty(ModHandle* handle, void* element, const char* key,
                          const PropertyValue* value) {
    return Operation::Run("a mod's call of SetProperty", handle, 0, LastError::Keep, [&] {
        uint8_t* known = Element(element);
        return known ? MenuProperties::Set(known, MenuElements::Kind(known), key, value) : 0;
    });
}

int OXEL_CALL HasProperty(ModHandle* handle, void* element, const char* key) {
    return Operation::Run("a mod's call of HasProperty", handle, 0, LastError::Keep, [&] {
        uint8_t* known = Element(element);
        return known ? MenuProperties::Has(known, MenuElements::Kind(known), key) : 0;
    });
}

int OXEL_CALL CountProperties(ModHandle* handle, void* element) {
    return Operation::Run("a mod's call of CountProperties", handle, 0, LastError::Keep, [&] {
        uint8_t* known = Element(element);
        return known ? MenuProperties::CountFor(MenuElements::Kind(known)) : 0;
    });
}

const char* OXEL_CALL GetPropertyName(ModHandle* handle, void* element, int index) {
    return Operation::Run("a mod's call of GetPropertyName", handle, "", LastError::Keep,
                          [&]() -> const char* {
        uint8_t* known = Element(element);
        // The index runs from 0 to CountProperties - 1, and past that the name is empty. Array
        // keys come without an index, as in "items"; their count has to be read through that key.
        return known ? MenuProperties::NameAt(MenuElements::Kind(known), index) : "";
    });
}

void* OXEL_CALL GetGameObject(ModHandle* handle, void* element, int version) {
    return Operation::Run("a mod's call of GetGameObject", handle, static_cast<void*>(nullptr),
                          LastError::Keep, [&]() -> void* {
        // Version 1 is the only one answered, with the same address the mod passed in, once the
        // registry knows it. Another number gives null even for a good element.
        return version == 1 ? static_cast<void*>(Element(element)) : nullptr;
    });
}

void* OXEL_CALL AddFromFragment(ModHandle* handle, const char* menuName, const char* fragment) {
    return Operation::Run("a mod's call of AddFromFragment", handle, static_cast<void*>(nullptr),
                          LastError::Keep, [&]() -> void* {
        uint8_t* menu = MenuNamed(menuName);
        // Both texts are tested before MenuFragment::Add gets them, the fragment up to 1 << 20 =
        // 1048576 bytes.
        if (menu == nullptr || !ReadableText(fragment, kMaxFragmentText)) return nullptr;
        return MenuFragment::Add(handle, menuName, menu, fragment);
    });
}

int OXEL_CALL CountTableLines(ModHandle* handle, void* element) {
    return Operation::Run("a mod's call of CountTableLines", handle, 0, LastError::Keep, [&] {
        int32_t lines = 0;
        int32_t columns = 0;
        return TableElement(element, lines, columns) ? lines : 0;
    });
}

int OXEL_CALL SetTableCell(ModHandle* handle, void* element, int column, int line,
                           const char* text) {
    return Operation::Run("a mod's call of SetTableCell", handle, 0, LastError::Keep, [&] {
        int32_t lines = 0;
        int32_t columns = 0;
        uint8_t* table = TableElement(element, lines, columns);
        // Install insists on findItemById alone, so the table routines may be missing while the
        // interface is up; a zero address makes the call answer 0.
        const uintptr_t set = MenuElementRoutines::Get().tableSetCell;
        // The bounds are the table's counts at the moment of the call: 10 lines accept 0 to 9. All
        // of them must hold before the game's routine gets the numbers.
        if (table == nullptr || set == 0 || column < 0 || column >= columns || line < 0 ||
            line >= lines || !ReadableText(text, kMaxNameText)) {
            return 0;
        }
        reinterpret_cast<MenuGame::TableSetCell>(set)(table, column, line, text);
        return 1;
    });
}

int OXEL_CALL SetTableLineDots(ModHandle* handle, void* element, int line, int flag) {
    return Operation::Run("a mod's call of SetTableLineDots", handle, 0, LastError::Keep, [&] {
        int32_t lines = 0;
        int32_t columns = 0;
        uint8_t* table = TableElement(element, lines, columns);
        const uintptr_t set = MenuElementRoutines::Get().tableSetLineDots;
        // Only the line is bounded; the flag goes to the game's routine as the mod gave it.
        if (table == nullptr || set == 0 || line < 0 || line >= lines) return 0;
        reinterpret_cast<MenuGame::TableSetLineDots>(set)(table, line, flag);
        return 1;
    });
}

int OXEL_CALL SetTableLineStyle(ModHandle* handle, void* element, int line, int a, int b) {
    return Operation::Run("a mod's call of SetTableLineStyle", handle, 0, LastError::Keep, [&] {
        int32_t lines = 0;
        int32_t columns = 0;
        uint8_t* table = TableElement(element, lines, columns);
        const uintptr_t set = MenuElementRoutines::Get().tableSetLineStyle;
        // The line is held to the table's current count, while the last two arguments are passed
        // on unchecked.
        if (table == nullptr || set == 0 || line < 0 || line >= lines) return 0;
        reinterpret_cast<MenuGame::TableSetLineStyle>(set)(table, line, a, b);
        return 1;
    });
}

void Fill() {
    table.size = sizeof(MenuInterface);
    table.Subscribe = &Subscribe;
    // The one entry not defined above: releasing goes through the shared slots, in the variant
    // that keeps the last error like the operations here.
    table.Release = &ReleaseSlots::ReleaseKeepError;
    table.FindObject = &FindObject;
    table.CountObjects = &CountObjects;
    table.GetObject = &GetObject;
    table.GetObjectId = &GetObjectId;
    table.GetProperty = &GetProperty;
    table.SetProperty = &SetProperty;
    table.HasProperty = &HasProperty;
    table.CountProperties = &CountProperties;
    table.GetPropertyName = &GetPropertyName;
    table.GetGameObject = &GetGameObject;
    table.AddFromFragment = &AddFromFragment;
    table.CountTableLines = &CountTableLines;
    table.SetTableCell = &SetTableCell;
    table.SetTableLineDots = &SetTableLineDots;
    table.SetTableLineStyle = &SetTableLineStyle;
}

// An overlap is logged but doesn't stop the install. FindRow would then use the first of the two
// rows, while CountFor and NameAt would list the key twice. Masks 1FE and 004, for example,
// overlap in 004.
void CheckPropertyTable() {
    for (const MenuProperties::Overlap& overlap :
         MenuProperties::FindOverlaps(MenuProperties::Rows(), MenuProperties::kRowCount)) {
        Log::Write(LogLevel::Error,
                   "Property table: '%s' is claimed twice for the same kind (masks %08X and "
                   "%08X overlap in %08X)",
                   overlap.key.c_str(), overlap.first, overlap.second,
                   overlap.first & overlap.second);
    }
}

}  // namespace

namespace ObjectsMenuCapability {

bool Install() {
    if (installed) return true;
    // The table is handed over while still zeroed. If a later step fails it stays so, with null
    // functions, until an Install succeeds.
    ModApi::SetTable(offsetof(OxelHost, objectsMenu), &table);
    MenuElementRoutines::Locate();
    if (MenuElementRoutines::Get().findItemById == 0) {
        Log::Write(LogLevel::Error,
                   "Menu_FindItemById was not located, the menu interface is not available");
        // No hook has been placed yet, so clearing the located addresses is all there is to undo.
        MenuElementRoutines::Clear();
        return false;
    }
    if (!MenuElementRoutines::ObjectCreationLocated()) {
        Log::Write(LogLevel::Warn,
                   "Not every routine object creation needs was located, so mods can read and "
                   "write menus but not add to them");
    }
    if (!MenuHooks::PlaceRegistryHooks()) {
        // Some of the registry hooks may already be in place when one fails, so the whole teardown
        // runs. Without the registry no menu or element could be looked up.
        Uninstall();
        return false;
    }
    // The results of these two are not used: each logs its own reason, and reading and writing
    // menus works without them.
    MenuHooks::PlaceClickHook();
    MenuHooks::PlaceNewGameGuard();
    // Comes after the registry hooks, so the functions appear in the table only once something
    // keeps the registry current.
    Fill();
    CheckPropertyTable();
    int kinds = 0;
    // Starts at 1 to leave out kind 0, which the "kind" row would otherwise make count. The same
    // row gives each kind from 1 to 12 at least one key.
    for (uint32_t kind = 1; kind < MenuProperties::kKindCount; ++kind) {
        kinds += MenuProperties::CountFor(kind) > 0 ? 1 : 0;
    }
    Log::Write(LogLevel::Info, "Menu interface installed, %zu propert(ies) across %d kind(s)",
               MenuProperties::kRowCount, kinds);
    installed = true;
    return true;
}

void Uninstall() {
    // The hooks go first, so no detour can fill the registry or raise an event while the state
    // behind it is being cleared. The order also suits a partly finished install, which is how
    // Install uses it.
    MenuHooks::Remove();
    MenuElementRoutines::Clear();
    MenuEvents::Clear();
    MenuElements::Clear();
    // Emptied in place: the address given to ModApi stays valid, and its functions read as null
    // again.
    table = MenuInterface{};
    installed = false;
}

void DropMod(ModHandle* handle) { MenuEvents::DropMod(handle); }

void DropCode(const CodeRange& code) { MenuEvents::DropCode(code); }

const MenuInterface& Table() { return table; }

}  // namespace ObjectsMenuCapability
