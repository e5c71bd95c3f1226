// Calling the game's Direct3D 8 device through its function table as it is now (the loader's
// own detours included), stdcall as COM methods are, once the table is known to hold every
// method the caller needs.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace DeviceCalls {

template <typename Result, typename... Arguments>
Result Invoke(void* device, uint32_t slot, Arguments... arguments) {
    using Method = Result(__attribute__((stdcall))*)(void*, Arguments...);
    return reinterpret_cast<Method>((*static_cast<void***>(device))[slot])(device, arguments...);
}

// Whether the device and its whole table are there to read and each of the slots holds a
// routine.
bool HasMethods(void* device, std::initializer_list<uint32_t> slots);

}  // namespace DeviceCalls
