// Executable allocations, protection changes and the instruction-cache flush on Windows:
// exactly the calls the hook engine is defined to make, nothing added.
#include "platform/Platform.h"
#include "platform/win32/Win32.h"

namespace Platform {

void* AllocateExecutable(size_t size) {
    return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READWRITE);
}

void FreeExecutable(void* block) {
    if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}

bool MakeWritable(void* address, size_t size, uint32_t& previous) {
    DWORD old = 0;
    if (!VirtualProtect(address, size, PAGE_EXECUTE_READWRITE, &old)) return false;
    previous = old;
    return true;
}

bool RestoreProtection(void* address, size_t size, uint32_t previous) {
    // VirtualProtect insists on somewhere to put the old value, even when it is not wanted.
    DWORD ignored = 0;
    return VirtualProtect(address, size, previous, &ignored) != FALSE;
}

void FlushInstructionCache(const void* address, size_t size) {
    ::FlushInstructionCache(GetCurrentProcess(), address, size);
}

}  // namespace Platform
