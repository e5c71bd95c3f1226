// The table test.
#include "DeviceCalls.h"

#include "core/memory/CommittedMemory.h"
#include "platform/D3d8Interface.h"

namespace DeviceCalls {

bool HasMethods(void* device, std::initializer_list<uint32_t> slots) {
    // Each read waits for its check: first the device's pointer, then the table.
    if (!Memory::IsCommitted(device, sizeof(void*))) return false;
    void** table = *static_cast<void***>(device);
    // The whole table is checked even for an empty slot list, which ShaderDevice's constructor
    // relies on.
    if (!Memory::IsCommitted(table, D3d8Interface::Device8::kSlotCount * sizeof(void*))) {
        return false;
    }
    for (uint32_t slot : slots) {
        if (slot >= D3d8Interface::Device8::kSlotCount || table[slot] == nullptr) return false;
    }
    return true;
}

}  // namespace DeviceCalls
