// The machine code of a detour: the jump written over a routine's prologue, and the
// trampoline block that runs the replaced prologue at its new address and jumps back to the
// rest of the routine. The prologue is copied unchanged, so it must not depend on its address.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Trampoline {

constexpr uint32_t kMinPrologue = 5;
constexpr uint32_t kMaxPrologue = 16;

#pragma pack(push, 1)

struct JumpRel32 {
    uint8_t opcode = 0xE9;  // E9 xxxxxxxx: JMP +5+xxxxxxxx
    int32_t operand;
};
static_assert(sizeof(JumpRel32) == 5);

#pragma pack(pop)

// Fills the rest of a patched prologue, so nothing is left of a cut instruction.
constexpr uint8_t kNop = 0x90;  // 90: NOP

// The block: at most kMaxPrologue prologue bytes, then the jump back right after them.
constexpr size_t kBlockSize = kMaxPrologue + sizeof(JumpRel32);
static_assert(kBlockSize == 21);

// The jump that, placed at `at`, lands on destination.
JumpRel32 JumpFrom(const void* at, const void* destination);

// A new block holding the length bytes at target, then the jump back to target + length,
// flushed from the instruction cache. nullptr when no executable block can be had.
void* Create(const uint8_t* target, uint32_t length);
void Free(void* block);

// Fills out with the length bytes that, written at target, jump to detour: the jump, then
// NOP fill.
void BuildPatch(uint8_t* out, const uint8_t* target, const void* detour, uint32_t length);

}  // namespace Trampoline
