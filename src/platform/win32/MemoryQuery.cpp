// Committed-memory queries and the host module handle on Windows: one VirtualQuery per
// question, as the loader is defined to ask it (also the crash report's stack and code).
#include <cstdint>

#include "platform/Platform.h"
#include "platform/win32/Win32.h"

namespace Platform {

namespace {

// One VirtualQuery: true when it answers a full record of a committed region.
bool CommittedRegion(const void* address, MEMORY_BASIC_INFORMATION& region) {
    return VirtualQuery(address, &region, sizeof region) == sizeof region &&
           region.State == MEM_COMMIT;
}

uintptr_t RegionEnd(const MEMORY_BASIC_INFORMATION& region) {
    return reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
}

}  // namespace

ModuleHandle HostModuleHandle() {
    return GetModuleHandleW(nullptr);
}

bool IsCommittedRange(const void* address, size_t length) {
    if (address == nullptr) return false;
    const auto start = reinterpret_cast<uintptr_t>(address);
    if (length > UINTPTR_MAX - start) return false;
    MEMORY_BASIC_INFORMATION region{};
    return CommittedRegion(address, region) && start + length <= RegionEnd(region);
}

uintptr_t CommittedEnd(const void* address, size_t wanted) {
    const auto start = reinterpret_cast<uintptr_t>(address);
    if (address == nullptr || wanted == 0 || wanted > UINTPTR_MAX - start) return 0;
    MEMORY_BASIC_INFORMATION region{};
    if (!CommittedRegion(address, region)) return 0;
    return RegionEnd(region) < start + wanted ? RegionEnd(region) : start + wanted;
}

bool IsExecutable(const void* address) {
    MEMORY_BASIC_INFORMATION region{};
    if (!CommittedRegion(address, region)) return false;
    switch (region.Protect & 0xFF) {
        case PAGE_EXECUTE:
        case PAGE_EXECUTE_READ:
        case PAGE_EXECUTE_READWRITE:
        case PAGE_EXECUTE_WRITECOPY: return true;
        default: return false;
    }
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
