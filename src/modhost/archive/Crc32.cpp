// The ZIP CRC-32 and the choice of its form. The tables are built at compile time, so they
// are ready before any archive is.
#include "Crc32.h"

#include <array>
#include <cstring>

#include "core/game/CpuFeatures.h"

namespace Crc32 {

namespace Carryless {
// Built for PCLMULQDQ, in Crc32Carryless.cpp. state is the register before its final
// complement; length is a multiple of 16, at least kLeast.
uint32_t Fold(uint32_t state, const uint8_t* data, size_t length);
constexpr size_t kLeast = 64;
}  // namespace Carryless

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;
constexpr size_t kSlices = 16;

// Table k gives the register's change from a byte followed by k zero bytes, so that sixteen
// bytes take sixteen independent lookups instead of a chain of sixteen.
using Tables = std::array<std::array<uint32_t, 256>, kSlices>;

constexpr Tables MakeTables() {
    Tables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) != 0 ? kPolynomial ^ (c >> 1) : c >> 1;
        tables[0][i] = c;
    }
    for (size_t k = 1; k < kSlices; ++k) {
        for (uint32_t i = 0; i < 256; ++i) {
            const uint32_t previous = tables[k - 1][i];
            tables[k][i] = (previous >> 8) ^ tables[0][previous & 0xFFu];
        }
    }
    return tables;
}

constexpr Tables kTables = MakeTables();

uint32_t Bytewise(uint32_t state, const uint8_t* data, size_t length) {
    for (size_t i = 0; i < length; ++i) state = kTables[0][(state ^ data[i]) & 0xFFu] ^ (state >> 8);
    return state;
}

// The lookups of a word's four bytes, its first followed by slice more bytes in the step.
inline uint32_t Lookup(uint32_t word, size_t slice) {
    return kTables[slice][word & 0xFFu] ^ kTables[slice - 1][(word >> 8) & 0xFFu] ^
           kTables[slice - 2][(word >> 16) & 0xFFu] ^ kTables[slice - 3][word >> 24];
}

uint32_t Sliced(uint32_t state, const uint8_t* data, size_t length) {
    for (; length >= kSlices; length -= kSlices, data += kSlices) {
        uint32_t words[4];
        std::memcpy(words, data, kSlices);
        state = (Lookup(words[0] ^ state, 15) ^ Lookup(words[1], 11)) ^ (Lookup(words[2], 7) ^ Lookup(words[3], 3));
    }
    return Bytewise(state, data, length);
}

}  // namespace

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the sliced form loads little-endian words");

Form Best() { return CpuFeatures::HasPclmul() ? Form::Carryless : Form::Table; }

uint32_t Compute(const uint8_t* data, size_t length) { return Update(0, data, length, Best()); }

uint32_t Update(uint32_t crc, const uint8_t* data, size_t length, Form form) {
    uint32_t state = ~crc;
    if (form == Form::Carryless && length >= Carryless::kLeast) {
        const size_t folded = length & ~size_t{15};
        state = Carryless::Fold(state, data, folded);
        data += folded;
        length -= folded;
    }
    return ~Sliced(state, data, length);
}

}  // namespace Crc32
