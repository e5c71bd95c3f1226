// The game's device as the shader code calls it: through its function table by slot, and only
// when the slot holds a routine. The device and its table are checked readable once a frame.
#pragma once

#include <cstdint>

#include "graphics/shared/DeviceCalls.h"

class ShaderDevice {
public:
    // A null or unreadable device gives a view without methods.
    explicit ShaderDevice(void* device);

    void* Get() const { return device_; }
    bool Has(uint32_t slot) const;

    // The method's result; fallback when its slot is empty.
    template <typename... Arguments>
    int32_t Call(uint32_t slot, int32_t fallback, Arguments... arguments) const {
        if (!Has(slot)) return fallback;
        return DeviceCalls::Invoke<int32_t>(device_, slot, arguments...);
    }

private:
    void* device_ = nullptr;
    void* const* table_ = nullptr;
};
