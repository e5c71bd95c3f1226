// Decoding of one raw DEFLATE stream (no zlib or gzip wrapper) into exactly the size the
// archive directory declares. The output never grows past that size, whatever the input.
// Two decoders share the block structure: a table-driven fast path and the canonical
// bit-by-bit decoder; on every input they give the same result, text and output.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Decodes input into output (cleared, then given the capacity of declaredSize once). False with one of
// the reason texts in error (emptied first); the output then holds what was decoded before
// the fault.
bool Inflate(const uint8_t* input, uint32_t inputLength, uint32_t declaredSize,
             std::vector<uint8_t>& output, std::string& error);

// The same into a buffer of exactly declaredSize bytes that the caller owns, so that an entry
// handed on whole exists once. On failure the buffer holds what was decoded before the
// fault; bytes after it may have been written too, never past declaredSize.
bool InflateInto(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                 uint32_t declaredSize, std::string& error);

// The bit reader. Bits are taken least significant first; between takes fewer than 8 bits
// are buffered, all from the byte before position.
struct InflateBits {
    const uint8_t* input = nullptr;
    uint32_t length = 0;
    uint32_t position = 0;
    uint32_t buffer = 0;
    uint32_t count = 0;

    // n is 0 to 24. False when the input ends before n bits are buffered.
    bool Take(uint32_t n, uint32_t& value);
};

namespace Huffman {

constexpr uint32_t kMaxBits = 15;
constexpr uint32_t kMaxSymbols = 288;

// A canonical code: how many codes each length has, and the symbols ordered by code
// length, then by symbol value.
struct Table {
    uint16_t counts[kMaxBits + 1];
    uint16_t symbols[kMaxSymbols];
};

// lengths: count values of 0 to 15, count at most 288.
// False only when the lengths over-subscribe the code space. Incomplete codes are
// accepted; with every length 0 the table has no codes and decoding from it fails.
bool Build(Table& table, const uint8_t* lengths, uint32_t count);

// Reads one bit at a time. False when no code of up to 15 bits matches or the input ends.
bool Decode(InflateBits& bits, const Table& table, uint32_t& symbol);

}  // namespace Huffman

namespace InflateBlocks {

// Length symbols 257 to 285 and distance symbols 0 to 29: base value and extra bits.
inline constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,
                                             15, 17, 19, 23, 27, 31, 35, 43, 51,  59,
                                             67, 83, 99, 115, 131, 163, 195, 227, 258};
inline constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
inline constexpr uint16_t kDistanceBase[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
inline constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,
                                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Which decoder runs the Huffman blocks. Inflate always uses Tables (InflateFast), whose
// loops are the build this processor runs best; TablesGeneric and TablesBmi2 pick a build,
// so that tests run both (TablesBmi2 only where the processor has BMI2). BitByBit is the
// canonical decoder the fast path is checked against.
enum class Decoder { Tables, TablesGeneric, TablesBmi2, BitByBit };

// The order in which a dynamic block lists the code-length code's lengths.
inline constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
                                                 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Reads a dynamic block's literal/length and distance code lengths as one run (a repeat
// may cross from one to the other). next(symbol) decodes a code-length symbol and
// take(n, value) reads n extra bits, each false when its decoder fails.
template <typename Next, typename Take>
bool ReadCodeLengths(uint8_t* lengths, uint32_t total, Next next, Take take) {
    uint32_t index = 0;
    while (index < total) {
        uint32_t symbol;
        if (!next(symbol)) return false;
        if (symbol < 16) {
            lengths[index++] = static_cast<uint8_t>(symbol);
            continue;
        }
        uint8_t repeated = 0;
        uint32_t repeat;
        if (symbol == 16) {
            if (index == 0) return false;
            repeated = lengths[index - 1];
            if (!take(2, repeat)) return false;
            repeat += 3;
        } else if (symbol == 17) {
            if (!take(3, repeat)) return false;
            repeat += 3;
        } else {
            if (!take(7, repeat)) return false;
            repeat += 11;
        }
        if (repeat > total - index) return false;
        std::memset(lengths + index, repeated, repeat);
        index += repeat;
    }
    return true;
}

// Where decoding writes: the caller's vector, with capacity for the declared size reserved
// up front and its size, the room made so far, grown as decoding needs it (never past the
// declared size, never reallocated); or, with no vector, a buffer of the declared size that
// is all room from the start. length is what has been produced.
struct Output {
    std::vector<uint8_t>* bytes;
    uint8_t* fixed;
    uint32_t length;
    uint32_t declaredSize;

    // Makes room for at least needed bytes (needed <= declaredSize) and returns the buffer.
    uint8_t* Room(uint32_t needed);
    // Copies count bytes after what has been produced (count <= declaredSize - length); room
    // is made by copying, not cleared first.
    void Append(const uint8_t* from, uint32_t count);
    // The bytes that may be written so far.
    uint32_t Made() const {
        return bytes != nullptr ? static_cast<uint32_t>(bytes->size()) : declaredSize;
    }
};

// Inflate with a choice of decoder.
bool Run(const uint8_t* input, uint32_t inputLength, uint32_t declaredSize,
         std::vector<uint8_t>& output, std::string& error, Decoder decoder);
// The same into a buffer of exactly declaredSize bytes.
bool RunInto(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t declaredSize,
             std::string& error, Decoder decoder);

// The fixed codes of the format; built once.
const Huffman::Table& FixedLiteral();
const Huffman::Table& FixedDistance();

// Reads a dynamic block's code definitions. False on any malformed or truncated header.
bool DynamicTables(InflateBits& bits, Huffman::Table& literal, Huffman::Table& distance);

// Decodes one block's symbols up to its end-of-block code, bit by bit. False on any
// malformed symbol, distance or length, on output past the declared size, and when the
// input ends.
bool Codes(InflateBits& bits, const Huffman::Table& literal, const Huffman::Table& distance, Output& output);

}  // namespace InflateBlocks
