// The game's level packs as the loader reads and changes them in place: the pack list (the
// current pack, the pack count and the open-level names), a pack's record, the menu manager
// a pack's new-game menu is built into, and the game's pack routines called at their own
// addresses, so that the detours placed there run. Nothing is read before it is known to be
// committed memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace GamePacks {

// Addresses at the preferred base; shifted by the host's load delta before use.
constexpr uint32_t kPackListAddress = 0x69502C;
constexpr uint32_t kWriteAddress = 0x4533B0;
constexpr uint32_t kOpenLevelAddress = 0x4537F0;
constexpr uint32_t kGetPackAddress = 0x453170;

// An open-level entry: a zero-ended level id in 256 characters.
constexpr size_t kNameSize = 256;
// A count outside 1 to kMaxCount counts as 0.
constexpr int32_t kMaxCount = 4095;

#pragma pack(push, 1)
struct PackList {
    uint32_t unknown0;
    int32_t current;       // +4
    int32_t packCount;     // +8
    uint32_t unknown12;
    char (*names)[kNameSize];  // +16
    int32_t openCount;     // +20
};

struct GamePack {
    uint32_t first;
    char name[64];         // +4
    char newGameMenu[256]; // +68 "$new_menu"
    char text[256];        // +324
};
#pragma pack(pop)
static_assert(sizeof(PackList) == 24 && sizeof(GamePack) == 580, "the game's pack records");

// The pack list when its 24 bytes are readable, else null.
PackList* List();
int32_t PackCount();
// 0 when the list is unreadable.
int32_t CurrentPack();
bool SetCurrentPack(int32_t index);

// The open-level count: 0 when the list or its names are unreadable.
int32_t OpenCount();
// The entry's 256 characters; null when out of range or unreadable.
char* OpenEntry(int32_t index);
// The entry's level id (at most 255 characters); "" out of range.
std::string OpenAt(int32_t index);
// The first entry holding the level (compared over at most 256 characters); -1 when none,
// for an empty level, or while the list is unreadable.
int32_t IndexOf(std::string_view level);
// The later entries moved down by one and the count lowered; false out of range.
bool RemoveAt(int32_t index);

// GamePacks_OpenLevel (pack list, level) at its own address; false when it cannot be called.
bool CallOpenLevel(const char* level);
// GamePacks_Write (pack list, name) at its own address; false when it cannot be called.
bool CallWrite(const char* name);
// GamePacks_GetPack (pack list, index), when it answers a record readable over 580 bytes.
const GamePack* Pack(int32_t index);

// The menu manager, null when its pointer cannot be read.
void* MenuManager();
// The name of the menu on show; "" when there is none or it cannot be read.
std::string MenuOnShow(void* manager);

}  // namespace GamePacks
