// The kernel's map kept between lookups. Reading /proc/self/maps costs a millisecond under
// qemu, and a mod's record on its stack is checked at every call it makes. The kept map goes
// stale only when a range is mapped anew: the interposed mmap and munmap, library loads and
// frees drop it, and a page it does not cover, or covers as unreadable though the caller
// found it readable, makes it read again.
#include "platform/posix/PosixKernelMap.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

struct Mapping {
    uintptr_t start;
    uintptr_t end;
    int protection;
};

struct KeptMap {
    std::mutex mutex;
    bool current = false;
    std::vector<Mapping> mappings;  // in address order, as the kernel lists them
};

KeptMap& Kept() {
    static KeptMap* kept = new KeptMap;  // never destroyed: static teardown still queries
    return *kept;
}

std::atomic<uint32_t> reads{0};

void Read(std::vector<Mapping>& mappings) {
    reads.fetch_add(1, std::memory_order_relaxed);
    mappings.clear();
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr) return;
    char line[512];
    while (std::fgets(line, sizeof line, maps) != nullptr) {
        unsigned long start = 0;
        unsigned long end = 0;
        char permissions[5] = {};
        if (std::sscanf(line, "%lx-%lx %4s", &start, &end, permissions) != 3) continue;
        mappings.push_back({start, end,
                            (permissions[0] == 'r' ? PROT_READ : 0) |
                                (permissions[1] == 'w' ? PROT_WRITE : 0) |
                                (permissions[2] == 'x' ? PROT_EXEC : 0)});
    }
    std::fclose(maps);
}

const Mapping* Holding(const std::vector<Mapping>& mappings, uintptr_t page) {
    const auto after = std::upper_bound(
        mappings.begin(), mappings.end(), page,
        [](uintptr_t at, const Mapping& mapping) { return at < mapping.end; });
    return after != mappings.end() && after->start <= page ? &*after : nullptr;
}

}  // namespace

namespace PosixKernelMap {

bool Protection(uintptr_t page, int& protection) {
    KeptMap& kept = Kept();
    std::lock_guard<std::mutex> guard(kept.mutex);
    const Mapping* mapping = kept.current ? Holding(kept.mappings, page) : nullptr;
    if (mapping == nullptr || (mapping->protection & PROT_READ) == 0) {
        Read(kept.mappings);
        kept.current = true;
        mapping = Holding(kept.mappings, page);
    }
    if (mapping == nullptr) return false;
    protection = mapping->protection;
    return true;
}

void Forget() {
    KeptMap& kept = Kept();
    std::lock_guard<std::mutex> guard(kept.mutex);
    kept.current = false;
}

uint32_t Reads() { return reads.load(std::memory_order_relaxed); }

}  // namespace PosixKernelMap
