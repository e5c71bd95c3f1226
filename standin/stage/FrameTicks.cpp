// The ledger of the game's frame ticks, kept apart from the routine that counts into it so
// that every area may read the game's clock.
#include "FrameTicks.h"

#include <map>

namespace Standin::FrameTicks {

struct Ledger {
    std::map<const void*, uint32_t> ticks;
    uint32_t total = 0;
};

Ledger* TheLedger() {
    static Ledger ledger;
    return &ledger;
}

uint32_t Add(Ledger* ledger, const void* gameObject) {
    if (ledger == nullptr) return 0;
    ++ledger->total;
    return ++ledger->ticks[gameObject];
}

uint32_t Count(const void* gameObject) {
    const auto& ticks = TheLedger()->ticks;
    const auto found = ticks.find(gameObject);
    return found == ticks.end() ? 0 : found->second;
}

uint32_t Total() {
    return TheLedger()->total;
}

void Reset() {
    TheLedger()->ticks.clear();
    TheLedger()->total = 0;
}

}  // namespace Standin::FrameTicks
