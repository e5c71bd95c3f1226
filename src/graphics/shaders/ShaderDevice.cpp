/*
 * Accepts a device only once its memory and function table prove readable, then answers whether a
 * slot holds a routine.
 */
#include "graphics/shaders/ShaderDevice.h"

#include "platform/D3d8Interface.h"

ShaderDevice::ShaderDevice(void* device) {
    if (!DeviceCalls::HasMethods(device, {})) return;
    device_ = device;
    table_ = *static_cast<void* const* const*>(device);
}

bool ShaderDevice::Has(uint32_t slot) const {
    return table_ != nullptr && slot < D3d8Interface::Device8::kSlotCount &&
           table_[slot] != nullptr;
}
