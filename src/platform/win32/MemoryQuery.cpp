// Committed-memory queries and the host module handle on Windows: one VirtualQuery per
// question, as the loader is defined to ask it.
#include <cstdint>

#include "platform/Platform.h"
#include "platform/win32/Win32.h"

namespace Platform {

ModuleHandle HostModuleHandle() {
    return GetModuleHandleW(nullptr);
}

bool IsCommittedRange(const void* address, size_t length) {
    if (address == nullptr) return false;
    const auto start = reinterpret_cast<uintptr_t>(address);
    if (length > UINTPTR_MAX - start) return false;
    MEMORY_BASIC_INFORMATION region{};
    if (VirtualQuery(address, &region, sizeof region) != sizeof region) return false;
    if (region.State != MEM_COMMIT) return false;
    const uintptr_t regionEnd =
        reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
    return start + length <= regionEnd;
}

bool QueryRegion(const void* address, MemoryRegion& region) {
    MEMORY_BASIC_INFORMATION info{};
    if (VirtualQuery(address, &info, sizeof info) != sizeof info) return false;
    region.base = reinterpret_cast<uintptr_t>(info.BaseAddress);
    region.size = info.RegionSize;
    region.committed = info.State == MEM_COMMIT;
    region.protection = info.Protect;
    return true;
}

}  // namespace Platform
