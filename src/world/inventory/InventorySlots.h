// Where the player's inventory slots are: the five inside the player entity, or the loader's
// array of 32 once the game's inventory code has been moved onto it. Every slot handed out
// lies below the storage's bound and is readable; the searches stop at the slot count.
#pragma once

#include <cstddef>
#include <cstdint>

struct GameEntity;

#pragma pack(push, 1)
// The game's slot record. A slot is empty when its first name byte is 0.
struct InventorySlot {
    char name[64];
    uint32_t icon;      // +0x40: GameTexture*
    int32_t ptsOut;     // +0x44
    uint32_t soundUse;  // +0x48
    uint32_t type;      // +0x4C: the BonusType* the slot was filled from
    uint32_t flags;     // +0x50
    float timeLeft;     // +0x54
    float timeTotal;    // +0x58
    float burnTime;     // +0x5C
};
#pragma pack(pop)
static_assert(sizeof(InventorySlot) == 96, "the game's slot record");
static_assert(offsetof(InventorySlot, type) == 0x4C, "the game's slot record");
static_assert(offsetof(InventorySlot, burnTime) == 0x5C, "the game's slot record");

namespace InventorySlots {

constexpr int32_t kGameSlots = 5;
constexpr int32_t kMaxSlots = 32;
// Flag bits: the game's timer, and a timer a mod runs itself (the game's then stands still).
constexpr uint32_t kHasTimer = 0x1;
constexpr uint32_t kFlag2 = 0x2;
constexpr uint32_t kTimerIsMine = 0x8;

bool Named(const InventorySlot& slot);
// (flags & 9) = 1: the game counts the slot's time down.
bool GameTimerRuns(const InventorySlot& slot);

// The player's five slots when a player is found, else null.
InventorySlot* PlayerSlots();
// The loader's array the moved code uses.
InventorySlot* Array();

// Whether the game's code uses the array, and the slot count it has been given.
bool Moved();
void SetMoved(bool moved);
int32_t Count();
void SetCount(int32_t count);

// Slot indices accepted: 32 while moved, else 5.
int32_t Bound();
// The slot of that index in the storage in use, or null (outside the bound, or no player
// while the slots are the player's).
InventorySlot* At(int32_t index);
// The named slot of that index, or null.
InventorySlot* NamedAt(int32_t index);
// The index below the count whose record lies at slot, or -1.
int32_t IndexOf(const void* slot);

// Count, move and flag state back to the game's five (the uninstall).
void Forget();

}  // namespace InventorySlots
