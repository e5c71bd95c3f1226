// The list of registered menus. A retired menu object is never freed by the loader, not even
// at shutdown: the game may still hold it in its history, and it lets go of its menus at its
// own exit, which runs after the loader's teardown.
#include "RegisteredMenu.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "GameMenuManager.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/HandlerList.h"
#include "core/mods/ModHandle.h"
#include "core/mods/ReleaseList.h"

namespace {

constexpr int32_t kHistorySize = 8;

std::vector<RegisteredMenu> registered;
HandlerIds ids;

bool Open(const GameMenuManager& manager, const void* menu) {
    if (manager.current == menu || manager.box == menu) return true;
    for (int32_t i = 0; i <= manager.historyTop && i < kHistorySize; ++i) {
        if (manager.history[i] == menu) return true;
    }
    return false;
}

// The array's entries, when the manager's array is there to read and write.
void** Entries(const GameMenuManager& manager) {
    const bool there = manager.menus != nullptr &&
                       Memory::IsCommittedArray(manager.menus, manager.menuCount, sizeof(void*));
    return there ? manager.menus : nullptr;
}

// Retires and erases the records for which take answers true, in list order.
template <typename Take>
void RetireWhere(Take&& take) {
    std::vector<RegisteredMenu> leaving;
    for (auto it = registered.begin(); it != registered.end();) {
        if (take(*it)) {
            leaving.push_back(*it);
            it = registered.erase(it);
        } else {
            ++it;
        }
    }
    for (const RegisteredMenu& record : leaving) record.Retire();
}

}  // namespace

void RegisteredMenu::Retire() const {
    GameMenuManager* manager = GameMenus::Manager();
    if (manager == nullptr || !Memory::IsCommitted(menu, GameMenuLayout::kSize)) return;
    static_cast<uint8_t*>(menu)[GameMenuLayout::kDisabledOffset] = 1;
    if (void** entries = Entries(*manager)) {
        const auto end = entries + manager->menuCount;
        const auto found = std::find(entries, end, menu);
        if (found != end) {
            std::copy(found + 1, end, found);
            --manager->menuCount;
        }
    }
    if (!Open(*manager, menu)) {
        Log::Write(LogLevel::Info, "Menu '%s' retired with the mod that registered it",
                   name.c_str());
    } else {
        Log::Write(LogLevel::Warn,
                   "Menu '%s' was retired while the game still had it open; it is disabled and "
                   "unreachable, and the game will let go of it on the next Back",
                   name.c_str());
    }
}

void OXEL_CALL RegisteredMenu::RetireById(uint32_t id) {
    RetireWhere([id](const RegisteredMenu& record) { return record.id == id; });
}

namespace RegisteredMenus {

bool Add(ModHandle* owner, void* menu, const char* name) {
    const RegisteredMenu record{ids.Take(), owner, menu, name};
    registered.push_back(record);
    if (ReleaseList::Register(*owner, &RegisteredMenu::RetireById, record.id) != 0) return true;
    // Without its release entry the mod could never let go of it: withdrawn at once.
    RegisteredMenu::RetireById(record.id);
    return false;
}

void DropMod(ModHandle* owner) {
    RetireWhere([owner](const RegisteredMenu& record) { return record.owner == owner; });
}

void Clear() { registered.clear(); }

size_t Count() { return registered.size(); }

}  // namespace RegisteredMenus
