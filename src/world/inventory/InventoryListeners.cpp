// What mods hear from the inventory and the timers they keep: the slot-emptied listeners
// behind the Inventory_ClearSlot detour (hooked at the first listener), the chain listeners
// fed by a frame poll, and the timer claims a frame callback keeps set. Both listener kinds
// take their ids from one counter.
#include <cstring>
#include <vector>

#include "core/crash/Guard.h"
#include "core/game/HostModule.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"
#include "core/mods/ReleaseList.h"
#include "world/access/BonusTable.h"
#include "world/inventory/InventoryGame.h"
#include "world/inventory/InventoryOperations.h"
#include "world/inventory/InventorySlots.h"
#include "world/shared/LazyHook.h"
#include "world/shared/ListenerList.h"

namespace {

// Both kinds share one list; this tag selects who is told and which function type the stored
// pointer is cast back to.
enum class Heard { SlotEmptied, Chain };

struct Listener {
    Heard heard;
    const void* fn;
    void* user;
};

// Bound to the slot's position, not to what lies in it, so the claim also covers whatever fills
// that slot later. Different mods may claim the same slot.
struct Claim {
    const ModHandle* owner;
    int32_t slot;
};

ListenerList<Listener> listeners;
std::vector<Claim> claims;
LazyHook clearSlotHook;
// What PollChain saw last. Starting from 0, a chain already running at the first poll is reported
// as a change.
int32_t lastChainCount = 0;
int32_t lastChainTotal = 0;

bool Hears(Heard heard) {
    for (const auto& entry : listeners.Entries()) {
        if (entry.payload.heard == heard) return true;
    }
    return false;
}

// Function must be the type registered for that kind, since the cast is unchecked. The event
// belongs to the caller, so a handler may use its pointer only during the call.
template <typename Event, typename Function>
void Tell(Heard heard, const Event& event) {
    listeners.Dispatch(
        Listeners::Answers::None,
        [heard](const auto& entry) { return entry.payload.heard == heard; },
        [&event](const auto& entry) {
            reinterpret_cast<Function>(entry.payload.fn)(&event, entry.payload.user);
            return 0;
        });
}

void OXEL_CALL DropListener(uint32_t id) { listeners.Remove(id); }

// Two ids are involved: the list's own, which DropListener receives, and the release id the mod
// gets. If no release can be registered, the listener is taken out again, because the mod would
// have no id to remove it with.
uint32_t Listen(ModHandle* handle, Heard heard, const void* fn, void* user) {
    const uint32_t id = listeners.Add(handle, Listener{heard, fn, user});
    const uint32_t release = ReleaseList::Register(*handle, &DropListener, id);
    if (release == 0) listeners.Remove(id);
    return release;
}

// The emptied slot as it was before the game's routine cleared it.
struct Emptied {
    SlotEmptiedEvent event;
    char name[sizeof(InventorySlot::name)];
};

// Works in three steps: copy what the slot holds, let the game clear it, then tell the listeners.
// The game's routine is called outside both guarded steps, so the slot is cleared whether or not
// somebody listens.
__attribute__((cdecl)) void ClearSlotDetour(GameEntity* player, InventorySlot* slot) {
    Emptied emptied{};
    const bool heard = Guard::Run("the report of an emptied slot", false, [&] {
        // Clearing a slot that is already empty is not reported, as it has no name.
        if (!Hears(Heard::SlotEmptied) || !Memory::IsCommitted(slot, sizeof *slot) ||
            !InventorySlots::Named(*slot)) {
            return false;
        }
        // One byte short of the array: the struct was zeroed, so the copy ends in a zero even if
        // the source fills its field.
        std::memcpy(emptied.name, slot->name, sizeof emptied.name - 1);
        // A slot whose game timer has reached 0 gives 0 in the event; one cleared with 2.5 left
        // gives 1.
        const bool ranOut = InventorySlots::GameTimerRuns(*slot) && slot->timeLeft <= 0.0f;
        // The event points at the name inside the same struct, so emptied must stay where it is
        // until the listeners have returned.
        emptied.event = SlotEmptiedEvent{sizeof(SlotEmptiedEvent), ranOut ? 0 : 1,
                                         InventorySlots::IndexOf(slot), emptied.name, "",
                                         slot->timeLeft, slot->ptsOut};
        return true;
    });
    // Through the trampoline, because calling the routine's own address would enter this detour
    // again.
    reinterpret_cast<InventoryGame::ClearSlotRoutine>(clearSlotHook.Record().Trampoline())(player,
                                                                                          slot);
    if (!heard) return;
    Guard::Run("the report of an emptied slot", [&] {
        // Looked up from the copied name, since the slot has been cleared by now.
        emptied.event.resId = InventoryWatch::ResIdOf(emptied.name);
        Tell<SlotEmptiedEvent, SlotEmptiedFunction>(Heard::SlotEmptied, emptied.event);
    });
}

bool PlaceClearSlotHook(Hook& hook) {
    std::string reason;
    auto* routine = reinterpret_cast<void*>(
        HostModule::GameAddress(InventoryGame::kClearSlotAddress));
    if (!Memory::IsCommitted(routine, sizeof InventoryGame::kClearSlotPrologue)) {
        reason = "the address is not mapped";
    } else if (hook.Install(routine, reinterpret_cast<const void*>(&ClearSlotDetour),
                            InventoryGame::kClearSlotPrologue,
                            sizeof InventoryGame::kClearSlotPrologue, reason)) {
        Log::Write(LogLevel::Info,
                   "Inventory_ClearSlot hooked at 0x%08X, slots will report as they empty",
                   InventoryGame::kClearSlotAddress);
        return true;
    }
    Log::Write(LogLevel::Error, "Cannot hook Inventory_ClearSlot: %s", reason.c_str());
    return false;
}

}  // namespace

namespace InventoryOps {

uint32_t OXEL_CALL OnSlotEmptied(ModHandle* handle, SlotEmptiedFunction fn, void* user) {
    return Operation::Register("a mod's call of OnSlotEmptied", handle, 0u, LastError::Clear,
                               [&]() -> uint32_t {
        // The handler is tested first, so a null one does not cause the hook to be placed.
        if (fn == nullptr || !clearSlotHook.Ensure(&PlaceClearSlotHook)) return 0;
        return Listen(handle, Heard::SlotEmptied, reinterpret_cast<const void*>(fn), user);
    });
}

uint32_t OXEL_CALL OnChainChanged(ModHandle* handle, ChainEventFunction fn, void* user) {
    return Operation::Register("a mod's call of OnChainChanged", handle, 0u, LastError::Clear,
                               [&]() -> uint32_t {
        if (fn == nullptr) return 0;
        return Listen(handle, Heard::Chain, reinterpret_cast<const void*>(fn), user);
    });
}

int OXEL_CALL ClaimTimer(ModHandle* handle, int slot, int release) {
    return Operation::Register("a mod's call of ClaimTimer", handle, 0, LastError::Clear,
                               [&]() -> int {
        InventorySlot* named = InventorySlots::NamedAt(slot);
        if (named == nullptr) return 0;
        // Dropping this mod's earlier claim first means claiming twice leaves one entry and
        // releasing leaves none.
        InventoryWatch::DropClaims(handle, slot);
        if (release != 0) {
            // If another mod still claims the slot, KeepOwnedTimers sets the flag again on its
            // next run.
            named->flags &= ~InventorySlots::kTimerIsMine;
        } else {
            claims.push_back(Claim{handle, slot});
            // Set at once, so the claim does not wait for the next frame.
            named->flags |= InventorySlots::kTimerIsMine;
        }
        return 1;
    });
}

}  // namespace InventoryOps

namespace InventoryWatch {

void PollChain() {
    InventoryGame::Chain chain{};
    if (!InventoryGame::ChainData(chain)) return;
    const int32_t count = *chain.count, total = *chain.total;
    if (count == lastChainCount) {
        // The total is refreshed while the count stands still, because the end of the chain is
        // reported with the last total seen.
        if (count > 0) lastChainTotal = total;
        return;
    }
    // If polls see count 5 with total 900, then 5 with 950, then 0, the event carries count 0,
    // total 950 and the ended mark. A fall from 5 to 2 is reported as an ordinary change.
    const bool ended = count == 0 && lastChainCount >= 1;
    const ChainEvent event{sizeof(ChainEvent), count, ended ? lastChainTotal : total,
                           ended ? 1 : 0};
    // Stored before the listeners are told, so a handler that fails does not get the same change
    // again next frame.
    lastChainCount = count;
    lastChainTotal = count < 1 ? 0 : total;
    if (Hears(Heard::Chain)) Tell<ChainEvent, ChainEventFunction>(Heard::Chain, event);
}

void KeepOwnedTimers() {
    for (const Claim& claim : claims) {
        InventorySlot* slot = InventorySlots::NamedAt(claim.slot);
        // Set anew on each run, since the slot's flags may have been rewritten meanwhile. An empty
        // slot is passed over and its claim stays.
        if (slot != nullptr) slot->flags |= InventorySlots::kTimerIsMine;
    }
}

// Every failing step answers an empty string, never null. Otherwise the result points into the
// game's own record and is not a copy.
const char* ResIdOf(const char* name) {
    if (name == nullptr || name[0] == 0) return "";
    const InventoryGame::FindByResIdRoutine find = InventoryGame::FindByResId();
    if (find == nullptr) return "";
    const uint8_t* type = find(name);
    if (type == nullptr) return "";
    size_t length = 0;
    const char* resId = reinterpret_cast<const char*>(type + BonusTable::kResIdOffset);
    return Memory::IsCommittedText(resId, BonusTable::kTextBytes, length) ? resId : "";
}

void DropClaims(const ModHandle* handle, int32_t slot) {
    // Runs backwards so that an erase shifts only entries already visited. A negative slot matches
    // all of the mod's claims; the flag on the slots is left as it is.
    for (size_t i = claims.size(); i-- > 0;) {
        if (claims[i].owner == handle && (slot < 0 || claims[i].slot == slot)) {
            claims.erase(claims.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void DropListeners(const ModHandle* handle) { listeners.DropMod(handle); }

void DropCode(const CodeRange& code) { listeners.DropCode(code); }

void Forget() {
    // The hook goes first, so the detour is out of the way before its listeners are cleared.
    clearSlotHook.Remove();
    listeners.Clear();
    claims.clear();
    lastChainCount = 0;
    lastChainTotal = 0;
    InventoryGame::Forget();
}

}  // namespace InventoryWatch
