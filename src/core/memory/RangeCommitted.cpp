// The region walk of the access test: one query per region from the range's first byte on,
// stopping at the first region that does not qualify.
#include "core/memory/RangeCommitted.h"

bool RangeCommitted(const void* address, size_t length, uint32_t mask) {
    if (address == nullptr || length == 0) return false;
    const auto start = reinterpret_cast<uintptr_t>(address);
    if (length - 1 > UINTPTR_MAX - start) return false;
    const uintptr_t last = start + (length - 1);
    uintptr_t position = start;
    for (;;) {
        Platform::MemoryRegion region{};
        if (!Platform::QueryRegion(reinterpret_cast<const void*>(position), region)) return false;
        if (!region.committed || (region.protection & mask) == 0 ||
            (region.protection & Platform::Protection::kGuard) != 0) {
            return false;
        }
        // The region's last byte; a region that does not reach past the position would
        // never end the walk.
        if (region.size == 0 || region.base > position) return false;
        const uintptr_t regionLast = region.base + (region.size - 1);
        if (regionLast < position) return false;
        if (regionLast >= last) return true;
        position = regionLast + 1;
    }
}
