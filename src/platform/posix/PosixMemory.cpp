// Executable blocks and protection changes for the test build, with the failures a test
// injects. Protection is per page here: MakeWritable answers the protection that every page
// of the range had and refuses a range whose pages differ, so RestoreProtection puts back
// exactly what was there. The state is never destroyed: hooks removed during static
// destruction still find it.
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "platform/Platform.h"
#include "platform/posix/PosixControl.h"
#include "platform/posix/PosixKernelMap.h"
#include "platform/posix/PosixState.h"

namespace {

using PosixState::PageSize;

using Guard = std::lock_guard<std::mutex>;

struct MemoryState {
    std::mutex mutex;
    bool refuseAllocation = false;
    bool refuseProtection = false;
    // MakeWritable refuses a range holding this address (null: none).
    uintptr_t refusedAddress = 0;
    // munmap needs the size that VirtualFree finds by itself.
    std::map<void*, size_t> blocks;
    // The protection last given to each page, by page address. qemu-i386's /proc/self/maps
    // reports a whole host mapping with the protection of its first page, so the stand-in's
    // read-only headers would hide its code pages; what was set is kept here instead.
    std::map<uintptr_t, int> pages;
};

MemoryState& State() {
    static MemoryState* state = new MemoryState;
    return *state;
}

struct PageSpan {
    uintptr_t start;
    uintptr_t end;
};

// The pages holding [address, address + size); false for an empty or wrapping range.
bool PagesOf(const void* address, size_t size, PageSpan& span) {
    const uintptr_t first = reinterpret_cast<uintptr_t>(address);
    if (size == 0 || size - 1 > UINTPTR_MAX - first) return false;
    const uintptr_t mask = ~(PageSize() - 1);
    span.start = first & mask;
    span.end = ((first + size - 1) & mask) + PageSize();
    return span.end > span.start;
}

void Record(const PageSpan& span, int protection) {
    auto& s = State();
    Guard guard(s.mutex);
    for (uintptr_t page = span.start; page != span.end; page += PageSize()) {
        s.pages[page] = protection;
    }
}

void Forget(const PageSpan& span) {
    auto& s = State();
    Guard guard(s.mutex);
    s.pages.erase(s.pages.lower_bound(span.start), s.pages.lower_bound(span.end));
}

bool ProtectionOf(uintptr_t page, int& protection) {
    {
        auto& s = State();
        Guard guard(s.mutex);
        const auto known = s.pages.find(page);
        if (known != s.pages.end()) {
            protection = known->second;
            return true;
        }
    }
    // A page nobody protected through this process's mprotect: the kernel's map says.
    return PosixKernelMap::Protection(page, protection);
}

// The one protection every page of the span has; false when a page is not mapped or the
// pages differ.
bool SpanProtection(const PageSpan& span, int& protection) {
    for (uintptr_t page = span.start; page != span.end; page += PageSize()) {
        int pageProtection = 0;
        if (!ProtectionOf(page, pageProtection)) return false;
        if (page != span.start && pageProtection != protection) return false;
        protection = pageProtection;
    }
    return true;
}

bool Protect(const PageSpan& span, int protection) {
    if (syscall(SYS_mprotect, span.start, span.end - span.start, protection) != 0) return false;
    Record(span, protection);
    return true;
}

}  // namespace

#if defined(__i386__)
// The emulated i386 test build: every mprotect, munmap and mmap of the process (the stand-in
// mapping its image, tests shaping pages) is seen here, so the pages' record stays true.
extern "C" __attribute__((visibility("default"))) int mprotect(void* address, size_t length,
                                                               int protection) {
    const long result = syscall(SYS_mprotect, address, length, protection);
    PageSpan span{};
    if (result == 0 && PagesOf(address, length, span)) Record(span, protection);
    return static_cast<int>(result);
}

extern "C" __attribute__((visibility("default"))) int munmap(void* address, size_t length) {
    const long result = syscall(SYS_munmap, address, length);
    PageSpan span{};
    if (result == 0 && PagesOf(address, length, span)) Forget(span);
    PosixKernelMap::Forget();
    return static_cast<int>(result);
}

// A mapping made over pages the kernel's map was read for would leave that read stale.
extern "C" __attribute__((visibility("default"))) void* mmap64(void* address, size_t length,
                                                               int protection, int flags, int file,
                                                               off64_t offset) {
    constexpr int kPageShift = 12;  // mmap2 takes the offset in 4 KiB units
    if ((offset & ((off64_t{1} << kPageShift) - 1)) != 0) {
        errno = EINVAL;
        return MAP_FAILED;
    }
    const long result = syscall(SYS_mmap2, address, length, protection, flags, file,
                                static_cast<long>(offset >> kPageShift));
    PosixKernelMap::Forget();
    return reinterpret_cast<void*>(result);
}

extern "C" __attribute__((visibility("default"))) void* mmap(void* address, size_t length,
                                                             int protection, int flags, int file,
                                                             off_t offset) {
    return mmap64(address, length, protection, flags, file, offset);
}
#endif

namespace Platform {

void* AllocateExecutable(size_t size) {
    {
        auto& s = State();
        Guard guard(s.mutex);
        if (s.refuseAllocation || size == 0) return nullptr;
    }
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE | PROT_EXEC,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    PageSpan span{};
    PagesOf(block, size, span);
    Record(span, PROT_READ | PROT_WRITE | PROT_EXEC);
    auto& s = State();
    Guard guard(s.mutex);
    s.blocks[block] = size;
    return block;
}

void FreeExecutable(void* block) {
    size_t size = 0;
    {
        auto& s = State();
        Guard guard(s.mutex);
        const auto found = s.blocks.find(block);
        if (found == s.blocks.end()) return;  // as VirtualFree refuses what it did not hand out
        size = found->second;
        s.blocks.erase(found);
    }
    PageSpan span{};
    if (PagesOf(block, size, span)) Forget(span);
    syscall(SYS_munmap, block, size);
}

bool MakeWritable(void* address, size_t size, uint32_t& previous) {
    {
        auto& s = State();
        Guard guard(s.mutex);
        if (s.refuseProtection) return false;
        const uintptr_t first = reinterpret_cast<uintptr_t>(address);
        if (s.refusedAddress != 0 && s.refusedAddress >= first &&
            s.refusedAddress - first < size) {
            return false;
        }
    }
    PageSpan span{};
    int protection = 0;
    if (!PagesOf(address, size, span) || !SpanProtection(span, protection)) return false;
    if (!Protect(span, PROT_READ | PROT_WRITE | PROT_EXEC)) return false;
    previous = static_cast<uint32_t>(protection);
    return true;
}

bool RestoreProtection(void* address, size_t size, uint32_t previous) {
    PageSpan span{};
    return PagesOf(address, size, span) && Protect(span, static_cast<int>(previous));
}

void FlushInstructionCache(const void* address, size_t size) {
    // x86 keeps its instruction cache coherent; this stays for the other side's sake.
    char* begin = static_cast<char*>(const_cast<void*>(address));
    __builtin___clear_cache(begin, begin + size);
}

}  // namespace Platform

namespace PosixControl {

void RefuseExecutableAllocation(bool refuse) {
    auto& s = State();
    Guard guard(s.mutex);
    s.refuseAllocation = refuse;
}

void RefuseProtectionChange(bool refuse) {
    auto& s = State();
    Guard guard(s.mutex);
    s.refuseProtection = refuse;
}

void RefuseProtectionChangeAt(const void* address) {
    auto& s = State();
    Guard guard(s.mutex);
    s.refusedAddress = reinterpret_cast<uintptr_t>(address);
}

size_t ExecutableBlocks() {
    auto& s = State();
    Guard guard(s.mutex);
    return s.blocks.size();
}

uint32_t KernelMapReads() { return PosixKernelMap::Reads(); }

int PageProtection(const void* address) {
    PageSpan span{};
    int protection = 0;
    if (!PagesOf(address, 1, span) || !ProtectionOf(span.start, protection)) return -1;
    return protection;
}

}  // namespace PosixControl
