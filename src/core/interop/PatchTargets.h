// Where bytes a mod wrote over game memory can lead: the addresses held by every 32-bit word
// that overlaps them, and the targets of every relative jump or call that overlaps them. The
// bytes around the write count as they stand, so a call whose operand alone was rewritten is
// still read as a call. Pure: the caller hands in the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PatchTargets {

// The bytes a write can combine with on either side: a jump's opcode before it, the rest of
// a word or an operand after it.
constexpr size_t kBefore = 5;  // 0F 8x: the 6-byte near Jcc whose last byte is the write's first
constexpr size_t kAfter = 5;   // 0F 8x at the write's last byte: five bytes after it

// window holds size bytes that stand at windowStart; the write covers [spanStart,
// spanStart + spanLength) inside it. The addresses, in the order met, that any word or
// E8/E9/0F 80..8F instruction lying wholly in the window and sharing a byte with the write
// holds or lands on. An instruction is only guessed from its opcode: a word that merely looks
// like one is read as both.
std::vector<uintptr_t> Collect(const uint8_t* window, size_t size, uintptr_t windowStart,
                               uintptr_t spanStart, size_t spanLength);

}  // namespace PatchTargets
