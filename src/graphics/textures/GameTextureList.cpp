// The manager's address follows the host's load delta, like every game address.
#include "GameTextureList.h"

#include <cstdint>

#include "core/frame/CheckedThisFrame.h"
#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"

namespace GameTextureList {

void* Manager() {
    auto* manager = reinterpret_cast<void*>(GameTextureAddresses::kTexManager +
                                            static_cast<uintptr_t>(HostModule::Delta()));
    // A static of the game's, asked for by every texture a mod hands in.
    static CheckedThisFrame checked;
    return checked.Check(manager, sizeof(GameTexture*)) ? manager : nullptr;
}

GameTexture* Head() {
    void* manager = Manager();
    return manager != nullptr ? *static_cast<GameTexture**>(manager) : nullptr;
}

bool IsTextureRecord(const void* address) {
    return Memory::IsCommitted(address, kGameTextureSize) &&
           static_cast<const GameTexture*>(address)->tag == kGameTextureTag;
}

}  // namespace GameTextureList
