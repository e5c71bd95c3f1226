#include "world/shared/ModRecord.h"

#include "core/memory/RangeCommitted.h"

namespace ModRecord {

bool Readable(const void* record, uint32_t minimum) {
    // Readable pages, not just committed ones: the record is the mod's and may sit anywhere.
    if (record == nullptr || !RangeCommitted(record, sizeof(uint32_t), Access::kReadMask)) {
        return false;
    }
    uint32_t size = 0;
    std::memcpy(&size, record, sizeof size);
    if (size < minimum || size < sizeof(uint32_t)) return false;
    return RangeCommitted(record, minimum, Access::kReadMask);
}

}  // namespace ModRecord
