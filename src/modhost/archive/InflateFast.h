// The fast path of Inflate: lookup tables built straight from a block's code lengths, and
// the loop that decodes a block with them through a bit buffer the width of the machine
// word. It gives the same result, text and output as the canonical decoder on every input.
#pragma once

#include <cstdint>

struct InflateBits;
namespace InflateBlocks {
struct Output;
}

namespace InflateFast {

// Root table sizes. A literal/length root of 10 bits holds most codes and is half as much
// to build as one of 11: on entries of a few hundred bytes, building dominates (an 11-bit
// root gained large streams about 1% and cost entries of 100-400 bytes 1.5%, 12% under
// qemu).
constexpr uint32_t kLiteralRootBits = 10;
constexpr uint32_t kDistanceRootBits = 8;

// How far the output grows at a time (the vector zero-fills each step): small enough to stay
// in cache between being cleared and being written. The far loop touches the output this far
// ahead of its writes, so that clearing the next step finds its lines in cache instead of
// waiting on memory for each, which would cost a tenth of the time of a large stream.
constexpr uint32_t kGrowthStep = 1u << 14;

// Root entries plus, for every code longer than the root, at most one second-level table
// of at most 2^(15 - root) entries. Codes may be incomplete, so the bound is per code, not
// the tighter one a complete code would allow.
constexpr uint32_t kLiteralTableSize = (1u << kLiteralRootBits) + 288 * (1u << (15 - kLiteralRootBits));
constexpr uint32_t kDistanceTableSize = (1u << kDistanceRootBits) + 30 * (1u << (15 - kDistanceRootBits));

// A block's two codes. Entries say what a bit pattern means; patterns that no code of up
// to 15 bits matches, and symbols the format refuses, read as malformed.
struct Tables {
    uint32_t literal[kLiteralTableSize];
    uint32_t distance[kDistanceTableSize];
};

// The fixed codes of the format; built once.
const Tables& Fixed();

// Reads a dynamic block's code definitions into tables. False on any malformed or
// truncated header, over-subscribed codes among them; bits is left after the header.
bool DynamicTables(InflateBits& bits, Tables& tables);

// The decoding loops are one source built twice: for any processor of the build's baseline,
// and for one with BMI2, whose shifts and masks take their count from any register and leave
// the flags alone, which shortens the bit buffer's chain of dependent operations.
enum class Instructions { Generic, Bmi2 };

// Bmi2 when this processor has it, else Generic.
Instructions Best();

// Decodes one block's symbols up to its end-of-block code, growing output as it goes, with
// the loops built for instructions (Bmi2 only where the processor has it).
// False on any malformed symbol, distance or length, on output past the declared size,
// and when the input ends; bits is left after the end-of-block code.
bool Codes(InflateBits& bits, const Tables& tables, InflateBlocks::Output& output, Instructions instructions);

}  // namespace InflateFast
