// The kind registry's state lives for the process; only the teardown empties it, and nothing
// resets the kind counter. Handlers are called from copies of what the lists hold, so a
// handler may register kinds or borrows while it runs.
#include "core/mods/KindRegistry.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/crash/Guard.h"
#include "core/frame/FrameLists.h"
#include "core/game/HostModule.h"
#include "core/hooks/SlotPatch.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"

namespace {

using KindRegistry::Handler;

struct KindEntry {
    ModHandle* owner;
    uint32_t id;
    std::string name;  // compared byte for byte
    Handler create;
    Handler borrow;  // may be null
};

struct Borrow {
    const void* placement;
    uint32_t kind;
};

using GameRoutine = uint32_t(__attribute__((cdecl)) *)(void* room, void* placement);

std::vector<KindEntry> entries;
std::vector<Borrow> borrows;
uint32_t nextKind = KindRegistry::kFirstKind;
// The game's routine; 0 until the slot was first armed.
uint32_t previousRoutine = 0;
bool rearmAppended = false;
bool armed = false;
// The slot was found readable by the install: it is a static of the game's image, so the
// frame's re-arm reads it without a memory query.
bool slotFound = false;
// Kinds whose placements were left unbuilt, logged once each.
std::vector<uint32_t> reportedUnbuilt;

uintptr_t SlotAddress() {
    return KindRegistry::kPlacementSlotAddress + static_cast<uintptr_t>(HostModule::Delta());
}

uint32_t DispatchValue() {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&KindRegistry::Dispatch));
}

// The slot is written only once its current value has been read: what it held is never lost.
bool Arm(uintptr_t slot) {
    uint32_t current = 0;
    if (!SlotPatch::Read(slot, current)) return false;
    if (current == DispatchValue()) return true;
    if (!SlotPatch::Write(slot, DispatchValue())) return false;
    if (current != 0) previousRoutine = current;
    armed = true;
    return true;
}

const KindEntry* Find(uint32_t kind) {
    for (const KindEntry& entry : entries) {
        if (entry.id == kind) return &entry;
    }
    return nullptr;
}

uint32_t KindOf(const void* placement) {
    if (placement == nullptr || !Memory::IsCommitted(placement, sizeof(uint32_t))) return 0;
    return *static_cast<const uint32_t*>(placement);
}

void ReportUnbuilt(uint32_t kind) {
    if (std::find(reportedUnbuilt.begin(), reportedUnbuilt.end(), kind) !=
        reportedUnbuilt.end()) {
        return;
    }
    reportedUnbuilt.push_back(kind);
    Log::Write(LogLevel::Warn, "Placements of kind %u are not built: no mod defines that kind",
               static_cast<unsigned>(kind));
}

uint32_t DispatchPlacement(void* room, void* placement) {
    const uint32_t kind = KindOf(placement);
    if (const KindEntry* entry = Find(kind)) {
        const Handler create = entry->create;
        if (create != nullptr) create(room, placement, kind);
        return 0;
    }
    if (kind >= KindRegistry::kFirstKind) {
        ReportUnbuilt(kind);
        return 0;
    }
    uint32_t result = 0;
    // The game's routine is whatever the game last wrote into its slot: called only where
    // there is code to call.
    const uint32_t routine = previousRoutine;
    if (routine != 0 && Memory::IsCommitted(reinterpret_cast<const void*>(uintptr_t{routine}), 1)) {
        result = reinterpret_cast<GameRoutine>(uintptr_t{routine})(room, placement);
    }
    for (const Borrow& pair : borrows) {
        if (pair.placement != placement) continue;
        const KindEntry* borrowed = pair.kind != 0 ? Find(pair.kind) : nullptr;
        if (borrowed != nullptr && borrowed->borrow != nullptr) {
            const Handler borrow = borrowed->borrow;
            const uint32_t borrowedKind = pair.kind;
            borrow(room, placement, borrowedKind);
        }
        break;  // at most one pair a placement
    }
    return result;
}

}  // namespace

namespace KindRegistry {

bool InstallSlot() {
    const uintptr_t slot = SlotAddress();
    if (slot == 0 || !Arm(slot)) {
        Log::Write(LogLevel::Error, "The placement slot is not where it was reversed from");
        return false;
    }
    slotFound = true;
    if (!rearmAppended) {
        FrameCallbackList::Append(&RearmSlot);
        rearmAppended = true;
    }
    return true;
}

void RearmSlot() {
    const uintptr_t slot = SlotAddress();
    if (!slotFound || slot == 0) return;
    // Only a slot the game wrote again is written (and its protection changed).
    if (*reinterpret_cast<const volatile uint32_t*>(slot) == DispatchValue()) return;
    Arm(slot);
}

uint32_t Register(ModHandle* owner, const char* name, Handler create, Handler borrow) {
    // The name comes from a mod: read only as far as it is committed, and no longer than a
    // name need be.
    size_t length = 0;
    if (owner == nullptr || create == nullptr ||
        !Memory::IsCommittedText(name, kMaxNameBytes, length) || length == 0) {
        return 0;
    }
    for (const KindEntry& entry : entries) {
        if (entry.name == name) return 0;
    }
    // A counter that went all the way round would give out ids twice.
    if (nextKind < kFirstKind) return 0;
    entries.push_back({owner, nextKind, name, create, borrow});
    const uint32_t id = nextKind++;
    const uintptr_t slot = SlotAddress();
    if (slot != 0) Arm(slot);
    return id;
}

uint32_t Dispatch(void* room, void* placement) {
    return Guard::Run("building a placement of a room", 0u,
                      [&] { return DispatchPlacement(room, placement); });
}

void AddBorrow(void* placement, uint32_t kind) {
    if (placement == nullptr) return;
    RemoveBorrows(placement);
    borrows.push_back({placement, kind});
}

void RemoveBorrows(const void* placement) {
    borrows.erase(std::remove_if(borrows.begin(), borrows.end(),
                                 [placement](const Borrow& pair) {
                                     return pair.placement == placement;
                                 }),
                  borrows.end());
}

void DropMod(const ModHandle* owner) {
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [owner](const KindEntry& entry) { return entry.owner == owner; }),
                  entries.end());
}

void Shutdown() {
    const uintptr_t slot = SlotAddress();
    uint32_t current = 0;
    // With no routine of the game's stored the slot held 0 when it was armed, and 0 goes back:
    // Dispatch left there would be called after the library is gone.
    if (armed && SlotPatch::Read(slot, current) && current == DispatchValue()) {
        SlotPatch::Write(slot, previousRoutine);
    }
    previousRoutine = 0;
    armed = false;
    slotFound = false;
    // The teardown emptied the frame-callback list before this step.
    rearmAppended = false;
    std::vector<KindEntry>().swap(entries);
    std::vector<Borrow>().swap(borrows);
    std::vector<uint32_t>().swap(reportedUnbuilt);
}

}  // namespace KindRegistry
