// The game's thread, kept as its id. Another thread reads it while the game's may adopt it
// anew, hence the atomic; 0 is no thread on either system.
#include "core/game/GameThread.h"

#include <atomic>
#include <cstdint>

#include "platform/Platform.h"

namespace {

std::atomic<uint32_t> gameThread{0};

}  // namespace

namespace GameThread {

void Adopt() { gameThread.store(Platform::CurrentThreadId(), std::memory_order_relaxed); }

bool IsCurrent() {
    const uint32_t adopted = gameThread.load(std::memory_order_relaxed);
    return adopted == 0 || adopted == Platform::CurrentThreadId();
}

}  // namespace GameThread
