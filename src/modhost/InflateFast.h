// The fast path of Inflate: lookup tables that decode a whole code (and say what it
// means) in one or two reads, and the loop that runs a block with them. It stops, with the
// bit reader exact, whenever fewer than 8 input bytes remain, so it never uses a bit the
// input does not hold; the bit-by-bit decoder finishes such a block.
#pragma once

#include <cstdint>

struct InflateBits;

namespace InflateFast {

constexpr uint32_t kLiteralRootBits = 11;
constexpr uint32_t kDistanceRootBits = 8;
// Root entries plus, for every code longer than the root, at most one second-level table
// of at most 2^(15 - root) entries: 2048 + 288 * 16 for literal/length codes, which also
// bounds the distance codes (256 + 30 * 128).
constexpr uint32_t kTableSize = (1u << kLiteralRootBits) + 288 * (1u << (15 - kLiteralRootBits));
static_assert((1u << kDistanceRootBits) + 30 * (1u << (15 - kDistanceRootBits)) <= kTableSize,
              "distance tables must fit too");

// An entry: bits 0-3 the code bits it consumes, bits 4-7 the extra bits that follow (or a
// second-level table's index bits), bits 8-15 its kind, bits 16-31 its value (literal,
// length or distance base, or the second-level table's offset). Kind 0 marks bit patterns
// that no code of up to 15 bits matches, and symbols the format refuses.
struct Table {
    uint32_t entries[kTableSize];
};

// Both expect lengths that do not over-subscribe the code (Huffman::Build said so).
void BuildLiteral(Table& table, const uint8_t* lengths, uint32_t count);
void BuildDistance(Table& table, const uint8_t* lengths, uint32_t count);

enum class Stop {
    EndOfBlock,  // the end-of-block code was read
    Malformed,   // the block is refused
    InputLow,    // fewer than 8 input bytes remain; the bits and output are exact here
    NeedRoom,    // out has less room than one longest copy left; exact here too
};

// Decodes symbols into out, which has room for room bytes, from produced on. The
// declared size bounds the output; room is either that size or less than it.
Stop Run(InflateBits& bits, const Table& literal, const Table& distance, uint8_t* out,
         uint32_t& produced, uint32_t room, uint32_t declaredSize);

}  // namespace InflateFast
