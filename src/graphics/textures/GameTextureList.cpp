// The manager's address follows the host's load delta, like every game address.
#include "GameTextureList.h"

#include <cstdint>

#include "core/frame/GameStatic.h"
#include "core/memory/CommittedMemory.h"

namespace GameTextureList {

void* Manager() {
    // A static of the game's, asked for by every texture a mod hands in.
    static GameStatic<GameTexture*> manager(GameTextureAddresses::kTexManager);
    return manager.Get();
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
