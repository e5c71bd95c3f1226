// The one copy-out of a SizedRecord. The caller's size word is read once; every byte
// written lies inside the range that was tested as committed.
#include "core/SizedRecord.h"

#include <algorithm>
#include <cstring>

#include "core/Api.h"

namespace SizedRecords {

uint32_t CopyOut(void* callerRecord, const void* own, uint32_t ownSize) {
    uint32_t callerSize = 0;
    if (own == nullptr || !Api::IsCommitted(callerRecord, sizeof callerSize)) return 0;
    std::memcpy(&callerSize, callerRecord, sizeof callerSize);
    if (callerSize < sizeof callerSize) return 0;
    const uint32_t copied = std::min(callerSize, ownSize);
    if (copied < sizeof copied || !Api::IsCommitted(callerRecord, copied)) return 0;
    std::memcpy(callerRecord, own, copied);
    std::memcpy(callerRecord, &copied, sizeof copied);
    return copied;
}

}  // namespace SizedRecords
