// Reading the game's menu manager and menu names without trusting them.
#include "GameMenuManager.h"

#include <cstring>

#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"

namespace GameMenus {

// Gets the menu manager and menu names from the game's memory. The manager pointer is read as a
// 32-bit word, and both that word and the record behind it are checked on each call.
GameMenuManager* Manager() {
    const auto* pointer = reinterpret_cast<const uint32_t*>(
        HostModule::GameAddress(GameMenus::kManagerPointerAddress));
    if (!Memory::IsCommitted(pointer, sizeof *pointer)) return nullptr;
    auto* manager = reinterpret_cast<GameMenuManager*>(static_cast<uintptr_t>(*pointer));
    if (!Memory::IsCommitted(manager, sizeof *manager)) return nullptr;
    return manager;
}

const char* NameOf(const void* menu) {
    if (menu == nullptr) return nullptr;
    const char* name = static_cast<const char*>(menu) + GameMenuLayout::kNameOffset;
    // All 64 bytes must be readable before the search for the zero, which may run to the last of
    // them.
    if (!Memory::IsCommitted(name, GameMenuLayout::kNameCapacity)) return nullptr;
    return std::memchr(name, 0, GameMenuLayout::kNameCapacity) != nullptr ? name : nullptr;
}

}  // namespace GameMenus
