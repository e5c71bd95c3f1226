// Committed-memory queries of the test build, and the host module the stand-in registered.
// Committed means readable here: an unmapped page and a reserved one (PROT_NONE, the tests'
// "reserved, not committed") both fail. Each page is probed with one system call that reads
// 8 bytes of it and fails with EFAULT when it cannot: no memory map is parsed, no signal
// handler is involved, and qemu-i386 answers it from its own table of the guest's pages.
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/Platform.h"
#include "platform/posix/PosixState.h"

namespace {

using PosixState::PageSize;

// rt_sigprocmask copies the new mask from the caller before it looks at "how", so an invalid
// "how" turns the call into a pure read: EFAULT or EINVAL, the mask untouched.
constexpr int kInvalidHow = 0x7FFF;
constexpr long kKernelSigsetBytes = 8;

bool Readable(uintptr_t page) {
    if (page == 0) return false;  // a null set is "no new mask", not a read
    const long result = syscall(SYS_rt_sigprocmask, kInvalidHow,
                                reinterpret_cast<const void*>(page), nullptr, kKernelSigsetBytes);
    return result != 0 && errno == EINVAL;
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

}  // namespace Platform
