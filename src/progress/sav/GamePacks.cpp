// The pack list and its routines, read and called in place. The member routines take the pack
// list in the first register and 0 in the second; each removes its one stack argument.
#include "progress/sav/GamePacks.h"

#include <cstring>

#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"
#include "screens/shared/menus/GameMenuManager.h"

namespace GamePacks {

namespace {

using OpenLevelRoutine = uint8_t(__attribute__((fastcall))*)(PackList*, uint32_t, const char*);
using WriteRoutine = uint32_t(__attribute__((fastcall))*)(PackList*, uint32_t, const char*);
using GetPackRoutine = GamePack*(__attribute__((fastcall))*)(PackList*, uint32_t, int32_t);

// The manager's menu on show, and where its name lies in a menu.
constexpr size_t kManagerCurrent = 12;
constexpr size_t kMenuName = 9;
constexpr size_t kMenuNameSize = 64;

// Turns a senseless count into an empty list: 4095 stays, while -1, 0 and 4096 all become 0, and
// the range checks built on it then refuse every index.
int32_t Counted(int32_t count) { return count >= 1 && count <= kMaxCount ? count : 0; }

// Shifts an address given for the preferred base to where the host is loaded and casts it to the
// routine's type; the type must match the routine's real signature.
template <typename Routine>
Routine At(uint32_t preferred) {
    return reinterpret_cast<Routine>(HostModule::GameAddress(preferred));
}

}  // namespace

PackList* List() {
    auto* list = reinterpret_cast<PackList*>(HostModule::GameAddress(kPackListAddress));
    return Memory::IsCommitted(list, sizeof *list) ? list : nullptr;
}

int32_t PackCount() {
    const PackList* list = List();
    return list != nullptr ? Counted(list->packCount) : 0;
}

// The value is handed out as the game holds it, not checked against the pack count, and 0 can also
// mean the first pack.
int32_t CurrentPack() {
    const PackList* list = List();
    return list != nullptr ? list->current : 0;
}

bool SetCurrentPack(int32_t index) {
    PackList* list = List();
    // An unusable pack count becomes 0 here, so no index passes.
    if (list == nullptr || index < 0 || index >= Counted(list->packCount)) return false;
    list->current = index;
    return true;
}

int32_t OpenCount() {
    const PackList* list = List();
    if (list == nullptr) return 0;
    const int32_t count = Counted(list->openCount);
    // The whole run of names must be readable, not just its start: 3 entries need 3 * 256 = 768
    // bytes.
    return count > 0 && Memory::IsCommittedArray(list->names, count, kNameSize) ? count : 0;
}

char* OpenEntry(int32_t index) {
    if (index < 0 || index >= OpenCount()) return nullptr;
    // List() needs no null check here: an index below OpenCount() means the list was readable a
    // moment ago.
    return List()->names[index];
}

std::string OpenAt(int32_t index) {
    const char* entry = OpenEntry(index);
    // Bounded at 255 characters, so an entry without a closing zero cannot run into the next one.
    return entry != nullptr ? std::string(entry, strnlen(entry, kNameSize - 1)) : std::string();
}

int32_t IndexOf(std::string_view level) {
    if (level.empty() || level.size() >= kNameSize) return -1;
    const int32_t count = OpenCount();
    for (int32_t i = 0; i < count; ++i) {
        const char* entry = List()->names[i];
        // An entry with no zero in its 256 characters measures 256 and so matches no level, as
        // those are at most 255 long. Equal lengths are required before the bytes are compared, so
        // "ab" does not match "abc".
        if (strnlen(entry, kNameSize) == level.size() &&
            std::memcmp(entry, level.data(), level.size()) == 0) {
            return i;
        }
    }
    return -1;
}

bool RemoveAt(int32_t index) {
    const int32_t count = OpenCount();
    if (index < 0 || index >= count) return false;
    PackList* list = List();
    // With 5 entries and index 1, entries 2 to 4 move down, 3 * 256 = 768 bytes; for the last
    // entry 0 bytes move. The freed slot keeps its old text but lies past the lowered count.
    std::memmove(list->names[index], list->names[index + 1],
                 static_cast<size_t>(count - index - 1) * kNameSize);
    list->openCount = count - 1;
    return true;
}

bool CallOpenLevel(const char* level) {
    PackList* list = List();
    if (list == nullptr) return false;
    // The routine's own answer is dropped, so true says only that the call was made.
    At<OpenLevelRoutine>(kOpenLevelAddress)(list, 0, level);
    return true;
}

bool CallWrite(const char* name) {
    PackList* list = List();
    if (list == nullptr) return false;
    At<WriteRoutine>(kWriteAddress)(list, 0, name);
    return true;
}

const GamePack* Pack(int32_t index) {
    PackList* list = List();
    if (list == nullptr) return nullptr;
    // The index goes to the game's routine as given; it is the returned record that is checked.
    const GamePack* pack = At<GetPackRoutine>(kGetPackAddress)(list, 0, index);
    return Memory::IsCommitted(pack, sizeof *pack) ? pack : nullptr;
}

void* MenuManager() {
    const auto* pointer =
        reinterpret_cast<void* const*>(HostModule::GameAddress(GameMenus::kManagerPointerAddress));
    // Only the pointer itself is checked here. MenuOnShow checks the manager's memory before
    // reading from it.
    return Memory::IsCommitted(pointer, sizeof *pointer) ? *pointer : nullptr;
}

std::string MenuOnShow(void* manager) {
    const auto* current = static_cast<const uint8_t*>(manager) + kManagerCurrent;
    if (manager == nullptr || !Memory::IsCommitted(current, sizeof(void*))) return {};
    const auto* menu = *reinterpret_cast<const char* const*>(current);
    // Two steps lead to the name: the manager's field at 12 gives the menu, whose first 9 + 64 =
    // 73 bytes must be readable.
    if (menu == nullptr || !Memory::IsCommitted(menu, kMenuName + kMenuNameSize)) return {};
    return std::string(menu + kMenuName, strnlen(menu + kMenuName, kMenuNameSize));
}

}  // namespace GamePacks
