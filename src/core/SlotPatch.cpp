// Slots are copied with memcpy: a game's data need not keep its words aligned.
#include "core/SlotPatch.h"

#include <cstring>

#include "core/Api.h"
#include "platform/Platform.h"

namespace SlotPatch {

bool Read(uintptr_t slot, uint32_t& value) {
    const void* address = reinterpret_cast<const void*>(slot);
    if (!Api::IsCommitted(address, sizeof value)) return false;
    std::memcpy(&value, address, sizeof value);
    return true;
}

bool Write(uintptr_t slot, uint32_t value) {
    void* address = reinterpret_cast<void*>(slot);
    if (!Api::IsCommitted(address, sizeof value)) return false;
    uint32_t protection = 0;
    if (!Platform::MakeWritable(address, sizeof value, protection)) return false;
    std::memcpy(address, &value, sizeof value);
    Platform::RestoreProtection(address, sizeof value, protection);
    return true;
}

}  // namespace SlotPatch
