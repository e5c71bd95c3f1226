// The game's inventory routine and data the inventory interface calls and reads at fixed
// addresses, each answering null or false when what it needs is not mapped.
#pragma once

#include <cstdint>

struct GameEntity;
struct InventorySlot;

namespace InventoryGame {

// Addresses at the preferred base.
constexpr uint32_t kClearSlotAddress = 0x431130;      // Inventory_ClearSlot (player, slot)
// Inventory_ClearSlot's first bytes: MOV EAX,[ESP+8] / TEST EAX,EAX.
constexpr uint8_t kClearSlotPrologue[] = {0x8B, 0x44, 0x24, 0x08, 0x85, 0xC0};
// BonusRes_FindByResId's: PUSH EBP / MOV EBP,[ESP+8] / XOR EAX,EAX / TEST EBP,EBP.
constexpr uint8_t kFindByResIdPrologue[] = {0x55, 0x8B, 0x6C, 0x24, 0x08, 0x33, 0xC0, 0x85, 0xED};

using ClearSlotRoutine = void(__attribute__((cdecl))*)(GameEntity* player, InventorySlot* slot);
using FindByResIdRoutine = uint8_t*(__attribute__((cdecl))*)(const char* id);

// The routine at its address, so a detour on it runs; null when not mapped (FindByResId: or
// when it is not the routine reversed).
ClearSlotRoutine ClearSlot();
FindByResIdRoutine FindByResId();
// An int32 of the game's at that address, or null.
int32_t* Counter(uint32_t address);
// The chain's four words, or null.
struct Chain {
    int32_t* count;
    float* clock;
    int32_t* total;
    float* window;
};
bool ChainData(Chain& chain);
// The uninstall: the chain is tested afresh at its next use.
void Forget();

}  // namespace InventoryGame
