// The inventory table, its install, the per-mod drop and the uninstall.
#include "world/inventory/InventoryCapability.h"

#include <cstddef>

#include "core/crash/Guard.h"
#include "core/frame/FrameLists.h"
#include "core/mods/ModApi.h"
#include "core/mods/ModHandle.h"
#include "core/mods/ReleaseSlots.h"
#include "world/inventory/InventoryOperations.h"
#include "world/inventory/InventorySlots.h"
#include "world/inventory/SlotCountPatch.h"

namespace {

::InventoryInterface table{};

// The size word and 29 function pointers of 4 bytes each: 4 + 116 = 120. A new slot must change
// this number as well as FillTable.
constexpr uint32_t kTableSize = 120;
static_assert(sizeof(::InventoryInterface) == kTableSize, "the inventory table's size word");
static_assert(sizeof(InventorySlotRecord) == 36 && sizeof(ChainStateRecord) == 20 &&
                  sizeof(SlotEmptiedEvent) == 28 && sizeof(ChainEvent) == 16,
              "the inventory's records");

// The frame list takes a plain function, so the guard and the name of the step are bound here.
void PollChain() { Guard::Run("the bonus chain's watch", &InventoryWatch::PollChain); }

void KeepOwnedTimers() {
    Guard::Run("the claimed slot timers", &InventoryWatch::KeepOwnedTimers);
}

void FillTable() {
    using namespace InventoryOps;
    table.size = kTableSize;
    table.IsUp = &IsUp;
    table.GetSlot = &GetSlot;
    table.CountFilled = &CountFilled;
    table.GetChainState = &GetChainState;
    table.GetBonusCount = &GetBonusCount;
    table.GetMegaBonusCount = &GetMegaBonusCount;
    table.GetOtherCount = &GetOtherCount;
    table.FindSlot = &FindSlot;
    table.FirstFreeSlot = &FirstFreeSlot;
    table.FillSlot = &FillSlot;
    table.ClearSlot = &ClearSlot;
    table.SetTimeLeft = &SetTimeLeft;
    table.SetIcon = &SetIcon;
    table.GetProperty = &GetProperty;
    table.SetProperty = &SetProperty;
    table.HasProperty = &HasProperty;
    table.GetPropertyCount = &GetPropertyCount;
    table.GetPropertyName = &GetPropertyName;
    table.GetSlotCount = &GetSlotCount;
    table.SetSlotCount = &SetSlotCount;
    table.MoveSlot = &MoveSlot;
    table.SwapSlots = &SwapSlots;
    table.OnSlotEmptied = &OnSlotEmptied;
    // The three release slots hold the same routine, so an id from one registration can be given
    // back through whichever of them the mod calls.
    table.Release = &ReleaseSlots::Release;
    table.OnChainChanged = &OnChainChanged;
    table.Release2 = &ReleaseSlots::Release;
    table.ClaimTimer = &ClaimTimer;
    table.TimerRunning = &TimerRunning;
    table.Release3 = &ReleaseSlots::Release;
}

}  // namespace

namespace InventoryCapability {

bool Install() {
    // Filled before SetTable publishes its address, so the host never points at a table with empty
    // slots.
    FillTable();
    FrameCallbackList::Append(&PollChain);
    FrameCallbackList::Append(&KeepOwnedTimers);
    ModApi::SetTable(offsetof(OxelHost, inventory), &table);
    return true;
}

void Uninstall() {
    SlotCountPatch::Restore();
    // Removes the hook and empties the claims and listeners. The frame callbacks are not taken off
    // the list here; with those lists empty they tell nobody and set no flag.
    InventoryWatch::Forget();
    InventorySlots::Forget();
}

void DropMod(ModHandle& handle) {
    InventoryWatch::DropClaims(&handle);
    InventoryWatch::DropListeners(&handle);
    SlotCountPatch::DropOwner(&handle);
}

// Only listeners hold pointers into a mod's code; a claim is just an owner and a slot number, so
// it needs nothing here.
void DropCode(const CodeRange& code) { InventoryWatch::DropCode(code); }

const ::InventoryInterface& Table() { return table; }

}  // namespace InventoryCapability
