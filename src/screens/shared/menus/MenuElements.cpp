// The element registry. A menu's memory is the game's and may have changed since it was
// last collected, so every array is tested before it is walked; what cannot be read is left
// out of the collection rather than followed.
#include "MenuElements.h"

#include <iterator>
#include <set>
#include <unordered_map>

#include "MenuElement.h"
#include "MenuElementRoutines.h"
#include "MenuEvents.h"
#include "MenuGameRecords.h"
#include "core/memory/CommittedMemory.h"

namespace MenuElements {

namespace {

using MenuGame::At;

// The lists entry of a menu is the index for the other containers: Drop reads it to learn which
// addresses to erase from elements and kinds, so an address added there must also be in a list.
// Only array records get a kinds entry. One menu may stand in known under several names.
struct Registry {
    std::map<std::string, uint8_t*> known;
    std::map<const uint8_t*, std::vector<uint8_t*>> lists;
    std::set<const void*> elements;
    std::unordered_map<const void*, uint32_t> kinds;
};

// Built on first use and never replaced as an object; Clear assigns an empty Registry into it, so
// references to it stay valid.
Registry& State() {
    static Registry registry;
    return registry;
}

// A pointer array of count entries in game memory, when it is there to be read.
bool PointerArray(uint8_t** array, int32_t count) {
    return array != nullptr && Memory::IsCommittedArray(array, count, sizeof(uint8_t*));
}

// Groups lie inline, one after another, and each holds a pointer to its own array of element
// pointers. Group 2 starts at byte 2 * 268 = 536, so its array pointer is read at 536 + 260 = 796.
void AddGroups(const uint8_t* menu, std::vector<uint8_t*>& list) {
    auto* groups = At<uint8_t*>(menu, MenuGame::kGroupsOffset);
    const auto groupCount = At<int32_t>(menu, MenuGame::kGroupCountOffset);
    if (groups == nullptr || !Memory::IsCommittedArray(groups, groupCount, MenuGame::kGroupSize)) {
        return;
    }
    for (int32_t g = 0; g < groupCount; ++g) {
        const uint8_t* group = groups + static_cast<size_t>(g) * MenuGame::kGroupSize;
        auto** elements = At<uint8_t**>(group, MenuGame::kGroupElementsOffset);
        const auto count = At<int32_t>(group, MenuGame::kGroupElementCountOffset);
        // One unreadable group is passed over; the groups after it are still collected.
        if (!PointerArray(elements, count)) continue;
        for (int32_t i = 0; i < count; ++i) {
            if (elements[i] != nullptr) list.push_back(elements[i]);
        }
    }
}

// Two steps need testing: the small RecordArray header first, since the count comes from it, then
// the records. These lie inline rather than behind pointers, so an element's address is computed:
// record 3 of the images is at 3 * 40 = 120 bytes.
void AddRecords(const uint8_t* menu, uint32_t offset, uint32_t size, uint32_t kind,
                std::vector<uint8_t*>& list, Registry& registry) {
    auto* array = At<MenuGame::RecordArray*>(menu, offset);
    if (array == nullptr || !Memory::IsCommitted(array, sizeof *array)) return;
    const int32_t count = array->count;
    if (array->records == nullptr || !Memory::IsCommittedArray(array->records, count, size)) {
        return;
    }
    for (int32_t j = 0; j < count; ++j) {
        uint8_t* record = array->records + static_cast<size_t>(j) * size;
        // The kind is noted here because a record inside an array has no allocator header of its
        // own for KindFromBlock to read.
        registry.kinds[record] = kind;
        list.push_back(record);
    }
}

void AddTables(const uint8_t* menu, std::vector<uint8_t*>& list) {
    auto** tables = At<uint8_t**>(menu, MenuGame::kTablesOffset);
    const auto count = At<int32_t>(menu, MenuGame::kTableCountOffset);
    if (!PointerArray(tables, count)) return;
    for (int32_t i = 0; i < count; ++i) {
        if (tables[i] != nullptr) list.push_back(tables[i]);
    }
}

// Stops one short of the field's size, so a name without its NUL does not run on into the next
// field.
std::string NameOf(const uint8_t* menu) {
    const char* name = reinterpret_cast<const char*>(menu + MenuGame::kNameOffset);
    size_t length = 0;
    while (length < MenuGame::kNameSize - 1 && name[length] != 0) ++length;
    return std::string(name, length);
}

}  // namespace

// Uses the addresses only as keys and never reads through them, so it works even when the
// elements' memory is already gone. The menu's names stay known.
void Drop(uint8_t* menu) {
    Registry& registry = State();
    const auto found = registry.lists.find(menu);
    if (found == registry.lists.end()) return;
    for (const uint8_t* element : found->second) {
        registry.elements.erase(element);
        registry.kinds.erase(element);
    }
    registry.lists.erase(found);
}

void Forget(uint8_t* menu) {
    Drop(menu);
    auto& known = State().known;
    // The whole map is walked because the same menu can be known under more than one name. erase
    // hands back the next iterator, which keeps the walk valid.
    for (auto it = known.begin(); it != known.end();) {
        it = it->second == menu ? known.erase(it) : std::next(it);
    }
}

// An unreadable menu returns before Drop, so its earlier collection is kept. Drop has to come
// before AddRecords, which writes straight into kinds: dropping later could erase the kinds just
// stored for records at unchanged addresses.
void Collect(uint8_t* menu) {
    if (menu == nullptr || !Memory::IsCommitted(menu, MenuGame::kMenuSize)) return;
    Drop(menu);
    Registry& registry = State();
    std::vector<uint8_t*> list;
    AddGroups(menu, list);
    AddRecords(menu, MenuGame::kImagesOffset, 40, MenuElement::kImage, list, registry);
    AddRecords(menu, MenuGame::kAnimatedImagesOffset, 24, MenuElement::kAnimatedImage, list,
               registry);
    AddRecords(menu, MenuGame::kStaticTextsOffset, 1136, MenuElement::kStaticText, list,
               registry);
    AddTables(menu, list);
    for (const uint8_t* element : list) registry.elements.insert(element);
    // Stored even when empty, so ElementsOf answers an empty list for a collected menu and null
    // only for one without a collection. The set was filled first because the move empties the
    // local list.
    registry.lists[menu] = std::move(list);
}

void Loaded(uint8_t* menu) {
    if (menu == nullptr || !Memory::IsCommitted(menu, MenuGame::kMenuSize)) return;
    Collect(menu);
    const std::string name = NameOf(menu);
    if (name.empty()) return;
    State().known[name] = menu;
    const char* text = reinterpret_cast<const char*>(menu + MenuGame::kNameOffset);
    // Sent last, so a subscriber already finds the menu by name and its elements collected. The
    // data is the address of a pointer to the name, the same form Subscribe uses for its replay.
    MenuEvents::Dispatch(OXEL_MENU_LOADED, &text);
}

// A known name is answered without asking the game or testing the memory again, which is why
// Forget must run before a menu object is freed.
uint8_t* FindMenu(const char* name) {
    if (name == nullptr) return nullptr;
    Registry& registry = State();
    const auto found = registry.known.find(name);
    if (found != registry.known.end()) return found->second;
    const MenuElementRoutines::Routines& routines = MenuElementRoutines::Get();
    GameMenuManager* manager = GameMenus::Manager();
    if (routines.findByMenuId == 0 || manager == nullptr) return nullptr;
    auto find = reinterpret_cast<MenuGame::FindByMenuId>(routines.findByMenuId);
    auto* menu = static_cast<uint8_t*>(find(manager, 0, name));
    if (menu == nullptr || !Memory::IsCommitted(menu, MenuGame::kMenuSize)) return nullptr;
    Collect(menu);
    // Kept under the name that was asked for, not the one stored in the menu. No loaded event is
    // sent on this path.
    registry.known[name] = menu;
    return menu;
}

// Compares the address only and reads nothing through it, so it can be asked about a pointer of
// unknown origin.
bool Contains(const void* element) {
    return element != nullptr && State().elements.count(element) != 0;
}

// The map goes first, since the fallback reads memory in front of the element, which for an array
// record is not an allocator header.
uint32_t Kind(const uint8_t* element) {
    const auto found = State().kinds.find(element);
    if (found != State().kinds.end()) return found->second;
    return MenuElement::KindFromBlock(element);
}

// The pointer leads into the registry and lasts until the menu is dropped, collected again or
// everything is cleared; copy the list before calling anything that may do so.
const std::vector<uint8_t*>* ElementsOf(const uint8_t* menu) {
    const auto found = State().lists.find(menu);
    return found == State().lists.end() ? nullptr : &found->second;
}

const std::map<std::string, uint8_t*>& KnownMenus() { return State().known; }

void Clear() { State() = Registry{}; }

}  // namespace MenuElements
