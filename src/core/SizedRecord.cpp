// The one copy-out of a SizedRecord. The caller's size word is read once; every byte
// written lies inside the range that was tested as committed.
#include "core/SizedRecord.h"

#include <algorithm>
#include <cstring>

#include "core/Api.h"
#include "core/RangeCommitted.h"

namespace SizedRecords {

uint32_t CopyOut(void* callerRecord, const void* own, uint32_t ownSize) {
    uint32_t callerSize = 0;
    if (own == nullptr || !Api::IsCommitted(callerRecord, sizeof callerSize)) return 0;
    std::memcpy(&callerSize, callerRecord, sizeof callerSize);
    if (callerSize < sizeof callerSize) return 0;
    const uint32_t copied = std::min(callerSize, ownSize);
    // Writable, not just committed: a record that runs into read-only memory would fault.
    if (copied < sizeof copied || !RangeCommitted(callerRecord, copied, Access::kWritableMask)) {
        return 0;
    }
    std::memcpy(callerRecord, own, copied);
    std::memcpy(callerRecord, &copied, sizeof copied);
    return copied;
}

}  // namespace SizedRecords
