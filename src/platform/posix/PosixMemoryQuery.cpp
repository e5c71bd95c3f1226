// Committed-memory queries of the test build, and the host module the stand-in registered.
// Committed means readable here: an unmapped page and a reserved one (PROT_NONE, the tests'
// "reserved, not committed") both fail. Each page is probed with one system call that reads
// 8 bytes of it and fails with EFAULT when it cannot: no memory map is parsed, no signal
// handler is involved, and qemu-i386 answers it from its own table of the guest's pages.
// Every probe is counted: the test build's regions are single pages, so a probe is what a
// VirtualQuery is on Windows, and the count is what the loader asks of the system.
#include <sys/syscall.h>
#include <unistd.h>

#include <sys/mman.h>

#include <cerrno>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>

#include "platform/Platform.h"
#include "platform/posix/PosixControl.h"
#include "platform/posix/PosixState.h"

namespace {

using PosixState::PageSize;

// rt_sigprocmask copies the new mask from the caller before it looks at "how", so an invalid
// "how" turns the call into a pure read: EFAULT or EINVAL, the mask untouched.
constexpr int kInvalidHow = 0x7FFF;
constexpr long kKernelSigsetBytes = 8;

std::atomic<uint32_t> regionQueries{0};

bool Readable(uintptr_t page) {
    regionQueries.fetch_add(1, std::memory_order_relaxed);
    if (page == 0) return false;  // a null set is "no new mask", not a read
    const long result = syscall(SYS_rt_sigprocmask, kInvalidHow,
                                reinterpret_cast<const void*>(page), nullptr, kKernelSigsetBytes);
    return result != 0 && errno == EINVAL;
}

// Pages a test marked as guard pages: Linux has none, so the mark stands in for PAGE_GUARD.
struct GuardPages {
    std::mutex mutex;
    std::set<uintptr_t> pages;
};

GuardPages& Guards() {
    static GuardPages* guards = new GuardPages;
    return *guards;
}

bool IsGuardPage(uintptr_t page) {
    GuardPages& guards = Guards();
    std::lock_guard<std::mutex> lock(guards.mutex);
    return guards.pages.count(page) != 0;
}

uint32_t WindowsProtection(int protection) {
    const bool read = (protection & PROT_READ) != 0;
    const bool write = (protection & PROT_WRITE) != 0;
    if ((protection & PROT_EXEC) != 0) {
        if (write) return Platform::Protection::kExecuteReadWrite;
        return read ? Platform::Protection::kExecuteRead : Platform::Protection::kExecute;
    }
    if (write) return Platform::Protection::kReadWrite;
    return read ? Platform::Protection::kReadOnly : Platform::Protection::kNoAccess;
}

}  // namespace

namespace Platform {

ModuleHandle HostModuleHandle() {
    auto& s = PosixState::Get();
    std::lock_guard<std::mutex> guard(s.mutex);
    return s.hostModule;
}

bool IsCommittedRange(const void* address, size_t length) {
    if (address == nullptr) return false;
    const auto start = reinterpret_cast<uintptr_t>(address);
    if (length > UINTPTR_MAX - start) return false;
    const uintptr_t pageMask = ~(PageSize() - 1);
    // An empty range asks about the page of its address only.
    const uintptr_t last = (length == 0 ? start : start + length - 1) & pageMask;
    const int savedErrno = errno;
    bool committed = true;
    for (uintptr_t page = start & pageMask;; page += PageSize()) {
        if (!Readable(page)) {
            committed = false;
            break;
        }
        if (page == last) break;
    }
    errno = savedErrno;
    return committed;
}

// One page at a time: committed when it can be read (a PROT_NONE page is reserved), with the
// protection last given to it.
bool QueryRegion(const void* address, MemoryRegion& region) {
    const uintptr_t page = reinterpret_cast<uintptr_t>(address) & ~(PageSize() - 1);
    region.base = page;
    region.size = PageSize();
    const int savedErrno = errno;
    region.committed = Readable(page);
    errno = savedErrno;
    region.protection = Protection::kNoAccess;
    if (region.committed) {
        const int protection = PosixControl::PageProtection(reinterpret_cast<void*>(page));
        region.protection = protection < 0 ? Protection::kReadWrite : WindowsProtection(protection);
        if (IsGuardPage(page)) region.protection |= Protection::kGuard;
    }
    return true;
}

}  // namespace Platform

namespace PosixControl {

uint32_t RegionQueries() { return regionQueries.load(std::memory_order_relaxed); }

void MarkGuardPage(const void* address, bool guard) {
    const uintptr_t page = reinterpret_cast<uintptr_t>(address) & ~(PageSize() - 1);
    GuardPages& guards = Guards();
    std::lock_guard<std::mutex> lock(guards.mutex);
    if (guard) {
        guards.pages.insert(page);
    } else {
        guards.pages.erase(page);
    }
}

void ClearGuardPages() {
    GuardPages& guards = Guards();
    std::lock_guard<std::mutex> lock(guards.mutex);
    guards.pages.clear();
}

}  // namespace PosixControl
