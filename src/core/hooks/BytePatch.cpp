// One protection change around one copy.
#include "core/hooks/BytePatch.h"

#include <cstring>

#include "platform/Platform.h"

namespace BytePatch {

bool Write(void* address, const void* source, size_t count) {
    uint32_t protection = 0;
    // Stopping before the copy lets Hook::Install free its unused trampoline, while Hook::Remove
    // keeps the one its detour still calls through.
    if (!Platform::MakeWritable(address, count, protection)) return false;
    // Unlike memcpy, memmove stays correct when source overlaps the written range.
    std::memmove(address, source, count);
    Platform::RestoreProtection(address, count, protection);
    Platform::FlushInstructionCache(address, count);
    return true;
}

}  // namespace BytePatch
