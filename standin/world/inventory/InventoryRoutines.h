// The game's inventory code: routines that walk the player's five slots with the very
// instructions the loader rewrites when a mod asks for more slots, run by the game's frame
// while a level is up. What each walk saw in the last frame is kept, so a test sees whether
// the game's code used the player's slots or the loader's array, and how many.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "standin/world/level/LevelRecords.h"

namespace Standin {

class GameImage;

namespace Inventory {

// The player's own five slots.
InventorySlot* PlayerSlots(GameEntity* player);

// The instruction rows as the walks number them (1 to 15), and what the frame saw.
struct Ledger {
    uint32_t frames = 0;
    // The slot addresses each row's instruction gave in the last frame.
    std::map<int32_t, std::vector<uintptr_t>> visits;
    int32_t firstFree = -2;  // the first-free walk's answer in the last frame
    uint32_t ticked = 0;     // slots whose game timer was counted down, all frames
    uint32_t ranOut = 0;     // slots emptied as their time ran out, all frames
};
const Ledger& Seen();

// A freshly mapped image: the frames bound to it, the ledger emptied.
void SetUp(const GameImage& image);
// Game_FrameTick's part: the walks over the player's inventory, when a level with a player
// is up.
void Tick();
// The game's pick-up of a bonus type into the first empty slot, at its address.
int32_t Take(const GameImage& image, GameEntity* player, const void* type);
// Inventory_ClearSlot at its address.
void Clear(const GameImage& image, GameEntity* player, InventorySlot* slot);
// Every byte of the inventory walks (the code the slot count rewrites), to compare before and
// after a mod.
std::vector<uint8_t> CodeBytes(const GameImage& image);

}  // namespace Inventory

}  // namespace Standin
