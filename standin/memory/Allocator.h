// The C++ side of the game's tracked allocator: what its routines call, and what tests ask
// of it afterwards (which blocks are live, with their size, source tag and line, and how
// often a block it never handed out was freed). Blocks carry the game's 0x118-byte header
// in front, whose first word is the tag Mem_FreeTracked checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Standin {

constexpr uint16_t kTrackedBlockTag = 0xAFAF;

#pragma pack(push, 1)

// The header in front of every tracked block (block - 0x118). Game code reads both marks
// back from an object: the tag 280 bytes and the size 272 bytes before it.
struct TrackedBlockHeader {
    uint16_t tag;              // +0   kTrackedBlockTag while the block is live
    uint8_t reserved0[6];
    uint32_t size;             // +8   the size asked for, without the header
    uint8_t reserved1[0x10C];
};
static_assert(sizeof(TrackedBlockHeader) == 0x118);
static_assert(offsetof(TrackedBlockHeader, size) == 0x118 - 272);

// The game's allocation bookkeeping, a record in its data section.
struct MemTracker {
    uint32_t liveBlocks;       // +0
    uint32_t liveBytes;        // +4   without headers
};
static_assert(sizeof(MemTracker) == 8);

#pragma pack(pop)

struct LiveBlock {
    const void* block;
    uint32_t size;
    std::string source;        // copied: the caller's text may go away with its library
    uint32_t line;
};

namespace Allocator {

// Live blocks in the order they were handed out.
std::vector<LiveBlock> LiveBlocks();
std::optional<LiveBlock> Find(const void* block);
// Frees of pointers this allocator did not hand out (or had already freed).
uint32_t ForeignFrees();
// The nth allocation from now (1: the very next) answers null, as the game's allocator does
// when its heap is spent; 0 refuses nothing.
void RefuseAt(uint32_t nth);
// New blocks filled with this byte, as a debug heap leaves them, so code that reads what it
// never wrote sees garbage; a negative value leaves them as malloc gives them.
void FillFresh(int byte);

// A new session (a mapped image): earlier blocks are freed and the counts cleared; the
// tracker record follows the live blocks from now on.
void Attach(MemTracker* tracker);
// The image goes away: the tracker is no longer written; the blocks stay to be inspected.
void Detach();

// ---- What the game's routines call, in the calling forms their code uses. Game code keeps
// the stack only 4-byte aligned, hence force_align_arg_pointer.

// The raw allocation inside Mem_AllocTracked and Mem_ReallocTracked: header included.
__attribute__((cdecl, force_align_arg_pointer)) void* RawAlloc(uint32_t size);
// Completes Mem_AllocTracked: tags and records the raw block, returns the block after the
// header (null when raw is null or size overflowed the header's addition).
__attribute__((cdecl, force_align_arg_pointer)) void* CompleteAlloc(
    void* raw, uint32_t size, const char* source, uint32_t line);
// Completes Mem_ReallocTracked: the contents move into the new raw block and the old block
// is released. A null old block makes this an allocation; a foreign one is counted and
// gives null.
__attribute__((cdecl, force_align_arg_pointer)) void* CompleteRealloc(
    void* raw, void* oldBlock, uint32_t size, const char* source, uint32_t line);
// The whole of Mem_AllocTracked for the stand-in's own game code: a tracked block of size
// bytes tagged with source and line, or null.
void* Allocate(uint32_t size, const char* source, uint32_t line);
// Mem_FreeTracked on a tagged block, or with no tracker to check tags.
__attribute__((cdecl, force_align_arg_pointer)) void Release(void* block);
// Mem_FreeTracked on a block without the tag: counted, left alone.
__attribute__((cdecl, force_align_arg_pointer)) void RefuseUntagged(void* block);

}  // namespace Allocator

}  // namespace Standin
