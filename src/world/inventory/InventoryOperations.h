// The inventory table's operations, as its slots hold them: the slot reads and changes
// (SlotOperations.cpp) and the listeners, chain and timer claims (InventoryListeners.cpp).
#pragma once

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace InventoryOps {

int OXEL_CALL IsUp(ModHandle* handle);
int OXEL_CALL GetSlot(ModHandle* handle, int slot, InventorySlotRecord* out);
int OXEL_CALL CountFilled(ModHandle* handle);
int OXEL_CALL GetChainState(ModHandle* handle, ChainStateRecord* out);
int OXEL_CALL GetBonusCount(ModHandle* handle);
int OXEL_CALL GetMegaBonusCount(ModHandle* handle);
int OXEL_CALL GetOtherCount(ModHandle* handle);
int OXEL_CALL FindSlot(ModHandle* handle, const char* name);
int OXEL_CALL FirstFreeSlot(ModHandle* handle);
int OXEL_CALL FillSlot(ModHandle* handle, int slot, const char* typeId, float time, int mode);
int OXEL_CALL ClearSlot(ModHandle* handle, int slot);
int OXEL_CALL SetTimeLeft(ModHandle* handle, int slot, float seconds);
int OXEL_CALL SetIcon(ModHandle* handle, int slot, const char* textureName);
int OXEL_CALL GetProperty(ModHandle* handle, int slot, const char* key, PropertyValue* out);
int OXEL_CALL SetProperty(ModHandle* handle, int slot, const char* key,
                          const PropertyValue* value);
int OXEL_CALL HasProperty(ModHandle* handle, int slot, const char* key);
int OXEL_CALL GetPropertyCount(ModHandle* handle);
const char* OXEL_CALL GetPropertyName(ModHandle* handle, int index);
int OXEL_CALL GetSlotCount(ModHandle* handle);
int OXEL_CALL SetSlotCount(ModHandle* handle, int count);
int OXEL_CALL MoveSlot(ModHandle* handle, int from, int to);
int OXEL_CALL SwapSlots(ModHandle* handle, int a, int b);
int OXEL_CALL TimerRunning(ModHandle* handle, int slot);

uint32_t OXEL_CALL OnSlotEmptied(ModHandle* handle, SlotEmptiedFunction fn, void* user);
uint32_t OXEL_CALL OnChainChanged(ModHandle* handle, ChainEventFunction fn, void* user);
int OXEL_CALL ClaimTimer(ModHandle* handle, int slot, int release);

}  // namespace InventoryOps

// The listeners, the chain's watch and the timer claims, as the capability runs them.
namespace InventoryWatch {

// Frame callbacks.
void PollChain();
void KeepOwnedTimers();
// The res_id of the type the game knows under name, or "".
const char* ResIdOf(const char* name);
// A mod's timer claims, on one slot or (slot -1) on every slot; the slots' bits stay.
void DropClaims(const ModHandle* handle, int32_t slot = -1);
// A mod's listeners (their release entries then find nothing).
void DropListeners(const ModHandle* handle);
// Listeners whose routine lies in the code.
void DropCode(const CodeRange& code);
// The uninstall: the hook out, every list and the chain's memory forgotten.
void Forget();

}  // namespace InventoryWatch
