// The fast path's bit reader and the layout of its table entries, shared by the table
// builder (InflateTables.cpp) and the decoding loops (InflateFast.cpp).
#pragma once

#include <cstdint>
#include <cstring>

#include "Inflate.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the bit buffer loads little-endian words");

namespace InflateFast {

// The bit buffer is the machine word, so that shifting and refilling it are one
// instruction each on the 32-bit product as on 64-bit builds.
using Word = uintptr_t;
constexpr uint32_t kWordBits = sizeof(Word) * 8;
constexpr bool kWide = kWordBits == 64;
// What a refill guarantees: 56 bits on 64-bit, 24 on 32-bit.
constexpr uint32_t kRefilledBits = kWordBits - 8;

// A table entry. Bits 0-7: the bits it consumes (code and extra bits; a subtable pointer's
// root bits). Bits 8-11: the code bits alone, where the extra bits start (a pointer's
// subtable index bits). Bits 16-30: its value (literal, length or distance base, subtable
// offset). Bit 31 marks literals, so that the commonest test is a sign test; bit 15 marks
// everything that is neither literal, length nor distance: the end of block (bit 13),
// subtable pointers (bit 14), and, with neither, what the format refuses. Bits 12-15 are
// clear in length and distance entries.
constexpr uint32_t kEndOfBlock = 1u << 13;
constexpr uint32_t kSubtable = 1u << 14;
constexpr uint32_t kExceptional = 1u << 15;
constexpr uint32_t kLiteral = 1u << 31;
constexpr uint32_t kRefused = kExceptional;

constexpr uint32_t Entry(uint32_t value, uint32_t codeBits, uint32_t extraBits) {
    return value << 16 | codeBits << 8 | (codeBits + extraBits);
}
constexpr uint32_t TotalBits(uint32_t entry) { return entry & 0xFF; }
constexpr uint32_t CodeBits(uint32_t entry) { return (entry >> 8) & 0xF; }
// A literal is the low byte of its value.
constexpr uint32_t ValueOf(uint32_t entry) { return entry >> 16; }

constexpr Word Mask(uint32_t bits) { return (Word{1} << bits) - 1; }

// The fast path's own bit reader. Past the input's end it reads zero bytes and counts them
// as padding; a decoder that consumed padding has run off the input (Overran), which the
// canonical decoder reports as the input ending.
struct Reader {
    const uint8_t* input;
    uint32_t length;
    uint32_t position;
    Word buffer;
    uint32_t count;
    uint32_t padding;

    explicit Reader(const InflateBits& bits)
        : input(bits.input), length(bits.length), position(bits.position), buffer(bits.buffer),
          count(bits.count), padding(0) {}

    // Only while a whole word of input remains. Bits above count already hold the next
    // bytes' low bits, so OR-ing those bytes in again changes nothing.
    void RefillWord() {
        Word word;
        std::memcpy(&word, input + position, sizeof word);
        buffer |= word << count;
        position += (kWordBits - 1 - count) >> 3;
        count |= kRefilledBits;
    }

    void RefillBytes() {
        while (count < kRefilledBits) {
            if (position < length) {
                buffer |= Word{input[position++]} << count;
            } else {
                padding += 8;
            }
            count += 8;
        }
    }

    void Refill() {
        if (length - position >= sizeof(Word)) {
            RefillWord();
        } else {
            RefillBytes();
        }
    }

    void Drop(uint32_t bits) {
        buffer >>= bits;
        count -= bits;
    }

    uint32_t Take(uint32_t bits) {
        const uint32_t value = static_cast<uint32_t>(buffer & Mask(bits));
        Drop(bits);
        return value;
    }

    bool Overran() const { return count < padding; }

    // The whole bytes still buffered go back, so the canonical reader resumes exactly here.
    void HandBack(InflateBits& bits) const {
        const uint32_t real = count - padding;
        bits.position = position - (real >> 3);
        bits.buffer = static_cast<uint32_t>(buffer & Mask(real & 7));
        bits.count = real & 7;
    }
};

}  // namespace InflateFast
