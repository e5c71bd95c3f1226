// One thread block for the game's thread: FS:[0] the exception chain, FS:[0x18] the block's
// own address, as the system's thread information block has them. glibc keeps GS for its
// own thread pointer, so FS is ours to take.
#include "ThreadBlock.h"

#include <asm/ldt.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace Standin::ThreadBlock {

namespace {

constexpr uint32_t kChainEnd = 0xFFFFFFFF;
constexpr unsigned kEntry = 0;
// Selector: the entry's index, the LDT bit (4) and privilege level 3.
constexpr uint16_t kSelector = (kEntry << 3) | 4 | 3;

struct Block {
    uint32_t exceptionChain;  // +0x00
    uint32_t stackBase;       // +0x04
    uint32_t stackLimit;      // +0x08
    uint32_t reserved[3];     // +0x0C
    uint32_t self;            // +0x18
    uint32_t rest[1017];
};
static_assert(sizeof(Block) == 0x1000);

Block g_block;

}  // namespace

bool Enter() {
    g_block.exceptionChain = kChainEnd;
    g_block.self = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&g_block));
    user_desc entry{};
    entry.entry_number = kEntry;
    entry.base_addr = g_block.self;
    entry.limit = sizeof(Block) - 1;
    entry.seg_32bit = 1;
    entry.useable = 1;
    if (syscall(SYS_modify_ldt, 1, &entry, sizeof(entry)) != 0) return false;
    asm volatile("mov %0, %%fs" : : "r"(kSelector));
    return true;
}

}  // namespace Standin::ThreadBlock
