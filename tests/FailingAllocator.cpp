// The replacement of the global allocation functions. Disarmed it is malloc and free; armed,
// it counts allocations down to the ones that are to throw.
#include "FailingAllocator.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Allocations still to pass before the first that throws; 0 while disarmed.
std::atomic<unsigned> g_countdown{0};
// How many throw in a row once the countdown reaches them.
std::atomic<unsigned> g_toFail{0};
std::atomic<unsigned> g_failures{0};
std::atomic<const char*> g_exempt{nullptr};
std::atomic<std::size_t> g_largest{0};

std::atomic<const char*> g_only{nullptr};
std::atomic<bool> g_poison{false};

// Whether a caller up the stack lies in a library whose file name contains the text. The walk
// and the lookups use malloc, never operator new.
bool FromLibrary(const char* name) {
    void* frames[16];
    const int count = backtrace(frames, 16);
    for (int i = 1; i < count; ++i) {
        Dl_info info{};
        if (dladdr(frames[i], &info) != 0 && info.dli_fname != nullptr &&
            std::strstr(info.dli_fname, name) != nullptr) {
            return true;
        }
    }
    return false;
}

// Whether the code that asked for memory lies in the library: the first caller from caller
// on (the return address of operator new) that is not the C++ runtime's own code.
bool AskedFrom(const char* name, void* caller) {
    void* frames[24];
    const int count = backtrace(frames, 24);
    int i = 0;
    while (i < count && frames[i] != caller) ++i;
    if (i == count) {
        frames[0] = caller;
        i = 0;
    }
    for (; i < count; ++i) {
        Dl_info info{};
        if (dladdr(frames[i], &info) == 0 || info.dli_fname == nullptr) return false;
        if (std::strstr(info.dli_fname, "libstdc++") != nullptr) continue;
        return std::strstr(info.dli_fname, name) != nullptr;
    }
    return false;
}

bool FromExemptLibrary() {
    const char* exempt = g_exempt.load();
    return exempt != nullptr && FromLibrary(exempt);
}

bool ShouldFail(void* caller) {
    if (g_toFail.load() == 0) return false;
    if (FromExemptLibrary()) return false;
    const char* only = g_only.load();
    if (only != nullptr && !AskedFrom(only, caller)) return false;
    if (g_countdown.load() > 1) {
        --g_countdown;
        return false;
    }
    --g_toFail;
    ++g_failures;
    return true;
}

void* Allocate(std::size_t size, void* caller) {
    std::size_t largest = g_largest.load();
    while (size > largest && !g_largest.compare_exchange_weak(largest, size)) {
    }
    if (ShouldFail(caller)) throw std::bad_alloc();
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void Release(void* block) {
    if (block != nullptr && g_poison.load()) std::memset(block, 0xA5, malloc_usable_size(block));
    std::free(block);
}

}  // namespace

namespace FailingAllocator {

void FailAt(unsigned nth, unsigned count) {
    g_failures = 0;
    g_countdown = nth == 0 ? 1 : nth;
    g_toFail = count;
}

void Disarm() {
    g_toFail = 0;
    g_countdown = 0;
}

unsigned Failures() { return g_failures.load(); }

void Exempt(const char* libraryName) { g_exempt = libraryName; }

void Only(const char* libraryName) { g_only = libraryName; }

size_t Largest() { return g_largest.load(); }

void ResetLargest() { g_largest = 0; }
void PoisonFreed(bool on) { g_poison = on; }

}  // namespace FailingAllocator

extern "C" __attribute__((visibility("default"))) void VestrelTest_FailAllocation(unsigned nth) {
    FailingAllocator::FailAt(nth);
}

void* operator new(std::size_t size) { return Allocate(size, __builtin_return_address(0)); }
void* operator new[](std::size_t size) { return Allocate(size, __builtin_return_address(0)); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
