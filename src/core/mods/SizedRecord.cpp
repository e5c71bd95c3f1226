// The one copy-out of a SizedRecord. The caller's size word is read once; every byte
// written lies inside the range that was tested as committed.
#include "core/mods/SizedRecord.h"

#include <algorithm>
#include <cstring>

#include "core/memory/RangeCommitted.h"

namespace {

// Committed memory comes in whole pages of at least this size on every system the loader
// runs on.
constexpr uintptr_t kPage = 4096;

}  // namespace

namespace SizedRecords {

uint32_t CopyOut(void* callerRecord, const void* own, uint32_t ownSize) {
    // Writable, not just committed: a record that runs into read-only memory would fault. The
    // size word's page is asked about once; only a record running past it asks again.
    if (own == nullptr || !RangeCommitted(callerRecord, sizeof(uint32_t), Access::kWritableMask)) {
        return 0;
    }
    uint32_t callerSize = 0;
    std::memcpy(&callerSize, callerRecord, sizeof callerSize);
    if (callerSize < sizeof callerSize) return 0;
    const uint32_t copied = std::min(callerSize, ownSize);
    if (copied < sizeof copied) return 0;
    const auto start = reinterpret_cast<uintptr_t>(callerRecord);
    const uintptr_t inFirstPage = kPage - (start & (kPage - 1));
    // Past the top of memory the rest starts at null, which is refused.
    if (copied > inFirstPage &&
        !RangeCommitted(reinterpret_cast<const void*>(start + inFirstPage), copied - inFirstPage,
                        Access::kWritableMask)) {
        return 0;
    }
    std::memcpy(callerRecord, own, copied);
    std::memcpy(callerRecord, &copied, sizeof copied);
    return copied;
}

}  // namespace SizedRecords
