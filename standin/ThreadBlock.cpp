// One local descriptor per thread that asks, each over a block of its own; FS then holds the
// descriptor's selector (table LDT, privilege 3). glibc keeps its own thread data in GS.
#include "ThreadBlock.h"

#include <asm/ldt.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace Standin::ThreadBlock {

namespace {

// What Windows keeps at the start of a thread block; only the frame chain is read.
struct Block {
    uint32_t frameChain;  // +0: FS:[0], 0xFFFFFFFF at the end of the chain
    uint32_t words[1023];
};

constexpr unsigned kLdtWrite = 1;
constexpr uint16_t kLdtSelectorBits = 0x7;  // table indicator LDT, requested privilege 3

std::atomic<unsigned> nextEntry{0};
thread_local Block block;
thread_local bool ready = false;

}  // namespace

bool Ensure() {
    if (ready) return true;
    block.frameChain = 0xFFFFFFFF;
    user_desc descriptor{};
    descriptor.entry_number = nextEntry.fetch_add(1);
    descriptor.base_addr = static_cast<unsigned>(reinterpret_cast<uintptr_t>(&block));
    descriptor.limit = sizeof(Block) - 1;
    descriptor.seg_32bit = 1;
    descriptor.useable = 1;
    if (syscall(SYS_modify_ldt, kLdtWrite, &descriptor, sizeof descriptor) != 0) return false;
    const uint16_t selector =
        static_cast<uint16_t>(descriptor.entry_number << 3) | kLdtSelectorBits;
    asm volatile("movw %0, %%fs" : : "r"(selector));
    ready = true;
    return true;
}

}  // namespace Standin::ThreadBlock
