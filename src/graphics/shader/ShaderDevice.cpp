// The device and its table are checked once a frame, not at each operation: a mod that draws
// with shaders makes several calls a frame, and the device it gets is the current one, which
// the game does not free in the middle of a frame.
#include "graphics/shader/ShaderDevice.h"

#include "core/frame/CheckedThisFrame.h"
#include "platform/D3d8Interface.h"

ShaderDevice::ShaderDevice(void* device) {
    static CheckedThisFrame deviceChecked;
    static CheckedThisFrame tableChecked;
    if (device == nullptr || !deviceChecked.Check(device, sizeof(void*))) return;
    void* const* table = *static_cast<void* const* const*>(device);
    if (!tableChecked.Check(table, D3d8Interface::Device8::kSlotCount * sizeof(void*))) return;
    device_ = device;
    table_ = table;
}

bool ShaderDevice::Has(uint32_t slot) const {
    return table_ != nullptr && slot < D3d8Interface::Device8::kSlotCount &&
           table_[slot] != nullptr;
}
