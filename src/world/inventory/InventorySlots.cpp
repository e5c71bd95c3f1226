// The slot storage in use: the player's own records, found afresh at each call (the player
// entity changes with the level), or the loader's array while the code is moved onto it.
#include "world/inventory/InventorySlots.h"

#include "world/access/World.h"

namespace {

InventorySlot slotArray[InventorySlots::kMaxSlots] = {};
bool moved = false;
int32_t count = InventorySlots::kGameSlots;

}  // namespace

namespace InventorySlots {

bool Named(const InventorySlot& slot) { return slot.name[0] != 0; }

bool GameTimerRuns(const InventorySlot& slot) {
    return (slot.flags & (kHasTimer | kTimerIsMine)) == kHasTimer;
}

// FindPlayer answers only an entity it found readable for its whole record, slots included.
static_assert(sizeof(InventorySlot) * kGameSlots == sizeof(GameEntity::inventory),
              "the player's record holds the game's slots");

InventorySlot* PlayerSlots() {
    GameEntity* player = World::FindPlayer();
    if (player == nullptr) return nullptr;
    return reinterpret_cast<InventorySlot*>(player->inventory);
}

InventorySlot* Array() { return slotArray; }

bool Moved() { return moved; }
void SetMoved(bool value) { moved = value; }
int32_t Count() { return count; }
void SetCount(int32_t value) { count = value; }

int32_t Bound() { return moved ? kMaxSlots : kGameSlots; }

InventorySlot* At(int32_t index) {
    if (index < 0 || index >= Bound()) return nullptr;
    if (moved) return &slotArray[index];
    InventorySlot* slots = PlayerSlots();
    return slots != nullptr ? &slots[index] : nullptr;
}

InventorySlot* NamedAt(int32_t index) {
    InventorySlot* slot = At(index);
    return slot != nullptr && Named(*slot) ? slot : nullptr;
}

int32_t IndexOf(const void* slot) {
    InventorySlot* first = moved ? slotArray : PlayerSlots();
    if (first == nullptr) return -1;
    const int32_t searched = count < Bound() ? count : Bound();
    for (int32_t i = 0; i < searched; ++i) {
        if (&first[i] == slot) return i;
    }
    return -1;
}

void Forget() {
    for (InventorySlot& slot : slotArray) slot = InventorySlot{};
    moved = false;
    count = kGameSlots;
}

}  // namespace InventorySlots
