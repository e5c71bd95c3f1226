// One LDT entry per thread, each over that thread's own block.
#include "ThreadBlock.h"

#include <asm/ldt.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace Standin::ThreadBlock {

namespace {

// What the game's code finds at FS:0 and after it.
struct Block {
    uint32_t frameChain = 0xFFFFFFFF;  // +0x00 the last exception frame; none
    uint32_t unused[5];
    Block* self = this;                // +0x18
    uint8_t rest[0x1000 - 0x1C];
};
static_assert(sizeof(Block) == 0x1000);

std::atomic<unsigned> nextEntry{1};

}  // namespace

bool Enter() {
    thread_local Block block;
    thread_local bool entered = false;
    if (entered) return true;
    user_desc desc{};
    desc.entry_number = nextEntry.fetch_add(1);
    desc.base_addr = static_cast<unsigned>(reinterpret_cast<uintptr_t>(&block));
    desc.limit = sizeof(Block) - 1;
    desc.seg_32bit = 1;
    desc.useable = 1;
    if (syscall(SYS_modify_ldt, 1, &desc, sizeof desc) != 0) return false;
    // Index, table indicator (LDT) and privilege level 3.
    const uint16_t selector = static_cast<uint16_t>((desc.entry_number << 3) | 4 | 3);
    asm volatile("movw %0, %%fs" : : "r"(selector));
    entered = true;
    return true;
}

}  // namespace Standin::ThreadBlock
