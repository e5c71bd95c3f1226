// Fixed game addresses shifted by the load delta and tested before use. The chain's words are
// statics of the game's image, so they are tested once and then read every frame unchecked.
#include "world/inventory/InventoryGame.h"

#include <cstring>

#include "core/frame/CheckedThisFrame.h"
#include "core/frame/GameStatic.h"
#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"
#include "world/access/WorldRecords.h"

namespace {

bool chainTested = false;
bool chainMapped = false;

}  // namespace

namespace InventoryGame {

ClearSlotRoutine ClearSlot() {
    auto* at = GameStatic<uint8_t>::Now(kClearSlotAddress, sizeof kClearSlotPrologue);
    return at != nullptr ? reinterpret_cast<ClearSlotRoutine>(at) : nullptr;
}

// Called only while it opens as reversed, or with a detour's jump (the bonuses capability
// detours it): anything else at that address is not the routine to call.
FindByResIdRoutine FindByResId() {
    // Asked for every named slot a mod reads, many a frame.
    static GameStatic<uint8_t> routine(WorldAddresses::kBonusFindByResId, sizeof kFindByResIdPrologue);
    uint8_t* at = routine.Get();
    constexpr uint8_t kJump = 0xE9;
    if (at == nullptr || (at[0] != kJump && std::memcmp(at, kFindByResIdPrologue,
                                                        sizeof kFindByResIdPrologue) != 0)) {
        return nullptr;
    }
    return reinterpret_cast<FindByResIdRoutine>(at);
}

int32_t* Counter(uint32_t address) { return GameStatic<int32_t>::Now(address); }

bool ChainData(Chain& chain) {
    if (!chainTested) {
        chainTested = true;
        chainMapped = GameStatic<int32_t>::Now(WorldAddresses::kChainCount, 12) != nullptr &&
                      GameStatic<float>::Now(WorldAddresses::kChainWindow) != nullptr;
    }
    if (!chainMapped) return false;
    chain.count = GameStatic<int32_t>::At(WorldAddresses::kChainCount);
    chain.clock = GameStatic<float>::At(WorldAddresses::kChainClock);
    chain.total = GameStatic<int32_t>::At(WorldAddresses::kChainTotal);
    chain.window = GameStatic<float>::At(WorldAddresses::kChainWindow);
    return true;
}

void Forget() { chainTested = false; }

}  // namespace InventoryGame
