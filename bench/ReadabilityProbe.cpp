// The memory-readability check the entity walk makes once a node (Memory::IsCommitted of an
// entity's 1492 bytes), timed in the i386 test build: run it under qemu-i386-static to see what
// the check costs where the tests run. Printed: ns per check beside ns per plain read.
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/memory/CommittedMemory.h"
#include "world/access/WorldRecords.h"

int main() {
    constexpr int kCalls = 200000;
    constexpr size_t kNodes = 4;
    std::vector<char> entities(kGameEntitySize * kNodes);
    using Clock = std::chrono::steady_clock;

    bool all = true;
    auto start = Clock::now();
    for (int i = 0; i < kCalls; ++i) {
        all &= Memory::IsCommitted(entities.data() + (i % kNodes) * kGameEntitySize,
                                   kGameEntitySize);
    }
    const double check = std::chrono::duration<double, std::nano>(Clock::now() - start).count();

    volatile char sink = 0;
    start = Clock::now();
    for (int i = 0; i < kCalls; ++i) sink = entities[(i % kNodes) * kGameEntitySize];
    const double plain = std::chrono::duration<double, std::nano>(Clock::now() - start).count();

    std::printf("readability check of an entity: %.1f ns a call (all readable: %d)\n",
                check / kCalls, all ? 1 : 0);
    std::printf("plain read of the same node: %.1f ns\n", plain / kCalls);
    return all ? 0 : 1;
}
