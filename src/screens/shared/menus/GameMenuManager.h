// The game's menu manager and the parts of its menu objects that navigation reads and writes,
// as the game lays them out. The manager is reached through the pointer at its game address;
// every pointer taken from it is checked before it is followed.
#pragma once

#include <cstddef>
#include <cstdint>

// The game's click result of a menu (20 bytes), filled by Menu_TakeClickResult.
struct GameClickResult {
    const char* menuName;   // +0
    const char* itemId;     // +4   empty or null: nothing clicked; "ID_BACK": back
    const char* enterMenu;  // +8
    const char* showBox;    // +12
    uint32_t word;          // +16
};

// A game menu object is 524 bytes; navigation needs its name and its disabled byte.
namespace GameMenuLayout {
constexpr size_t kSize = 524;
constexpr size_t kNameOffset = 9;
constexpr size_t kNameCapacity = 64;  // 63 characters and the zero
constexpr size_t kDisabledOffset = 521;
}  // namespace GameMenuLayout

struct GameMenuManager {
    uint8_t unknown0[8];
    void** menus;          // +8   registered menu objects
    void* current;         // +12
    void* box;             // +16  null when none
    void* history[8];      // +20
    int32_t historyTop;    // +52
    int32_t menuCount;     // +56
};

static_assert(sizeof(void*) != 4 || sizeof(GameClickResult) == 20, "the click result");
static_assert(sizeof(void*) != 4 || offsetof(GameMenuManager, menus) == 8, "the manager");
static_assert(sizeof(void*) != 4 || offsetof(GameMenuManager, history) == 20, "the manager");
static_assert(sizeof(void*) != 4 || offsetof(GameMenuManager, historyTop) == 52, "the manager");
static_assert(sizeof(void*) != 4 || offsetof(GameMenuManager, menuCount) == 56, "the manager");

namespace GameMenus {

// GameMenuManager*: the game's pointer to its menu manager (at the preferred base).
constexpr uintptr_t kManagerPointerAddress = 0x692860;

// The manager, when the pointer at its game address and the record it holds are readable;
// else null.
GameMenuManager* Manager();
// A menu object's name, when its 64 bytes are readable and hold a zero; else null.
const char* NameOf(const void* menu);

}  // namespace GameMenus
