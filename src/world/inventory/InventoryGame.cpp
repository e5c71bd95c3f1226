// Fixed game addresses shifted by the load delta and tested before use. The chain's words are
// statics of the game's image, so they are tested once and then read every frame unchecked.
#include "world/inventory/InventoryGame.h"

#include <cstring>

#include "core/frame/CheckedThisFrame.h"
#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"
#include "world/access/WorldRecords.h"

namespace {

template <typename Type>
Type* At(uint32_t address, size_t length = sizeof(Type)) {
    auto* at = reinterpret_cast<Type*>(HostModule::GameAddress(address));
    return Memory::IsCommitted(at, length) ? at : nullptr;
}

bool chainTested = false;
bool chainMapped = false;

}  // namespace

namespace InventoryGame {

ClearSlotRoutine ClearSlot() {
    auto* at = At<uint8_t>(kClearSlotAddress, sizeof kClearSlotPrologue);
    return at != nullptr ? reinterpret_cast<ClearSlotRoutine>(at) : nullptr;
}

// Called only while it opens as reversed, or with a detour's jump (the bonuses capability
// detours it): anything else at that address is not the routine to call.
FindByResIdRoutine FindByResId() {
    // Asked for every named slot a mod reads, many a frame.
    static CheckedThisFrame checked;
    auto* at =
        reinterpret_cast<uint8_t*>(HostModule::GameAddress(WorldAddresses::kBonusFindByResId));
    if (!checked.Check(at, sizeof kFindByResIdPrologue)) at = nullptr;
    constexpr uint8_t kJump = 0xE9;
    if (at == nullptr || (at[0] != kJump && std::memcmp(at, kFindByResIdPrologue,
                                                        sizeof kFindByResIdPrologue) != 0)) {
        return nullptr;
    }
    return reinterpret_cast<FindByResIdRoutine>(at);
}

int32_t* Counter(uint32_t address) { return At<int32_t>(address); }

bool ChainData(Chain& chain) {
    if (!chainTested) {
        chainTested = true;
        chainMapped = At<int32_t>(WorldAddresses::kChainCount, 12) != nullptr &&
                      At<float>(WorldAddresses::kChainWindow) != nullptr;
    }
    if (!chainMapped) return false;
    chain.count = reinterpret_cast<int32_t*>(HostModule::GameAddress(WorldAddresses::kChainCount));
    chain.clock = reinterpret_cast<float*>(HostModule::GameAddress(WorldAddresses::kChainClock));
    chain.total = reinterpret_cast<int32_t*>(HostModule::GameAddress(WorldAddresses::kChainTotal));
    chain.window = reinterpret_cast<float*>(HostModule::GameAddress(WorldAddresses::kChainWindow));
    return true;
}

void Forget() { chainTested = false; }

}  // namespace InventoryGame
