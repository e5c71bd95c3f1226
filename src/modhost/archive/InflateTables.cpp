// The fast path's tables: built straight from a block's code lengths, without the
// canonical decoder's help, into the caller's Tables. Invariant: an entry means exactly
// what the canonical decoder would make of the same bits, refusals included.
#include "InflateFast.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "InflateWord.h"

namespace InflateFast {
namespace {

// What each symbol means, less the bits of its code, which Build adds.
struct Meanings {
    uint32_t literal[288];
    uint32_t distance[32];
    uint32_t codeLength[19];
};
constexpr Meanings MakeMeanings() {
    Meanings meanings{};
    for (uint32_t symbol = 0; symbol < 256; ++symbol) meanings.literal[symbol] = kLiteral | Entry(symbol, 0, 0);
    meanings.literal[256] = kExceptional | kEndOfBlock;
    for (uint32_t symbol = 257; symbol <= 285; ++symbol) {
        meanings.literal[symbol] =
            Entry(InflateBlocks::kLengthBase[symbol - 257], 0, InflateBlocks::kLengthExtra[symbol - 257]);
    }
    meanings.literal[286] = meanings.literal[287] = kRefused;
    for (uint32_t symbol = 0; symbol < 30; ++symbol) {
        meanings.distance[symbol] =
            Entry(InflateBlocks::kDistanceBase[symbol], 0, InflateBlocks::kDistanceExtra[symbol]);
    }
    meanings.distance[30] = meanings.distance[31] = kRefused;
    for (uint32_t symbol = 0; symbol < 19; ++symbol) meanings.codeLength[symbol] = Entry(symbol, 0, 0);
    return meanings;
}
constexpr Meanings kMeanings = MakeMeanings();

// Refused symbols consume nothing, whatever their code.
uint32_t WithCodeBits(uint32_t meaning, uint32_t codeBits) {
    return meaning == kRefused ? kRefused : meaning + Entry(0, codeBits, 0);
}

struct ReversedBytes {
    uint8_t values[256];
};
constexpr ReversedBytes MakeReversedBytes() {
    ReversedBytes table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t reversed = 0;
        for (uint32_t bit = 0; bit < 8; ++bit) reversed |= ((i >> bit) & 1) << (7 - bit);
        table.values[i] = static_cast<uint8_t>(reversed);
    }
    return table;
}
constexpr ReversedBytes kReversed = MakeReversedBytes();

// code < 2^bits, bits <= 16.
uint32_t Reverse(uint32_t code, uint32_t bits) {
    return (uint32_t{kReversed.values[code & 0xFF]} << 8 | kReversed.values[code >> 8]) >> (16 - bits);
}

// Builds a table straight from code lengths; false when they over-subscribe the code space.
// Codes are stored first bit first, so the table is indexed by the code's bits reversed.
// The root is built by doubling: once the codes of up to L bits fill the first 2^L entries,
// copying those entries after themselves repeats each code at every index whose low L bits
// are its own. Codes longer than the root go into subtables, one for each root pattern,
// sized (as zlib does) until the codes still to place fill it, or for the longest code.
// Whatever no code reaches stays refused, so incomplete codes need no pass of their own.
bool Build(uint32_t* table, const uint8_t* lengths, uint32_t count, uint32_t root, const uint32_t* meanings) {
    // The lengths in four quarters, each tallied and then placed in the sorted order with
    // its own counters: with one, runs of equal lengths would wait on one counter in memory.
    const uint32_t quarter = count / 4;
    const uint8_t* const quarters[4] = {lengths, lengths + quarter, lengths + 2 * quarter, lengths + 3 * quarter};
    uint32_t tallies[4][Huffman::kMaxBits + 1] = {};
    for (uint32_t i = 0; i < quarter; ++i) {
        tallies[0][quarters[0][i]]++;
        tallies[1][quarters[1][i]]++;
        tallies[2][quarters[2][i]]++;
        tallies[3][quarters[3][i]]++;
    }
    for (uint32_t i = quarter; i < count - 3 * quarter; ++i) tallies[3][quarters[3][i]]++;
    uint32_t counts[Huffman::kMaxBits + 1];
    for (uint32_t bits = 0; bits <= Huffman::kMaxBits; ++bits) {
        counts[bits] = tallies[0][bits] + tallies[1][bits] + tallies[2][bits] + tallies[3][bits];
    }
    int32_t left = 1;
    uint32_t longest = 0;
    for (uint32_t bits = 1; bits <= Huffman::kMaxBits; ++bits) {
        left = left * 2 - static_cast<int32_t>(counts[bits]);
        if (left < 0) return false;
        if (counts[bits] != 0) longest = bits;
    }
    // Unused symbols sort first, and the table starts past them: placing takes no branch.
    uint32_t places[4][Huffman::kMaxBits + 1];
    for (uint32_t bits = 0, start = 0; bits <= Huffman::kMaxBits; ++bits) {
        for (uint32_t q = 0; q < 4; ++q) {
            places[q][bits] = start;
            start += tallies[q][bits];
        }
    }
    uint16_t sorted[Huffman::kMaxSymbols];
    const auto place = [&](uint32_t q, uint32_t i) {
        sorted[places[q][quarters[q][i]]++] = static_cast<uint16_t>(q * quarter + i);
    };
    for (uint32_t i = 0; i < quarter; ++i) {
        place(0, i);
        place(1, i);
        place(2, i);
        place(3, i);
    }
    for (uint32_t i = quarter; i < count - 3 * quarter; ++i) place(3, i);

    table[0] = table[1] = kRefused;
    uint32_t size = 2;
    uint32_t code = 0;
    uint32_t next = counts[0];
    for (uint32_t bits = 1; bits <= root; ++bits, code <<= 1) {
        if (bits > 1) {
            std::memcpy(table + size, table, size * sizeof *table);
            size *= 2;
        }
        for (uint32_t n = counts[bits]; n != 0; --n, ++code) {
            table[Reverse(code, bits)] = WithCodeBits(meanings[sorted[next++]], bits);
        }
    }

    uint32_t used = size;
    uint32_t prefix = size;  // no root pattern yet
    uint32_t subtable = 0;
    uint32_t subtableBits = 0;
    for (uint32_t bits = root + 1; bits <= longest; ++bits, code <<= 1) {
        for (uint32_t n = counts[bits]; n != 0; --n, ++code) {
            const uint32_t reversed = Reverse(code, bits);
            if ((reversed & (size - 1)) != prefix) {
                prefix = reversed & (size - 1);
                subtableBits = bits - root;
                int32_t free = 1 << subtableBits;
                while (root + subtableBits < longest) {
                    free -= static_cast<int32_t>(counts[root + subtableBits]);
                    if (free <= 0) break;
                    ++subtableBits;
                    free *= 2;
                }
                table[prefix] = kExceptional | kSubtable | used << 16 | subtableBits << 8 | root;
                subtable = used;
                used += 1u << subtableBits;
                std::fill(table + subtable, table + used, kRefused);
            }
            const uint32_t entry = WithCodeBits(meanings[sorted[next++]], bits - root);
            for (uint32_t i = reversed >> root; i < (1u << subtableBits); i += 1u << (bits - root)) {
                table[subtable + i] = entry;
            }
            counts[bits]--;
        }
    }
    return true;
}

std::unique_ptr<Tables> MakeFixed() {
    uint8_t lengths[288];
    std::memset(lengths, 8, 144);
    std::memset(lengths + 144, 9, 112);
    std::memset(lengths + 256, 7, 24);
    std::memset(lengths + 280, 8, 8);
    auto tables = std::make_unique<Tables>();
    Build(tables->literal, lengths, 288, kLiteralRootBits, kMeanings.literal);
    std::memset(lengths, 5, 30);
    Build(tables->distance, lengths, 30, kDistanceRootBits, kMeanings.distance);
    return tables;
}

}  // namespace

const Tables& Fixed() {
    static const std::unique_ptr<Tables> tables = MakeFixed();
    return *tables;
}

bool DynamicTables(InflateBits& bits, Tables& tables) {
    Reader in(bits);
    in.Refill();
    const uint32_t literalCount = in.Take(5) + 257;
    const uint32_t distanceCount = in.Take(5) + 1;
    const uint32_t codeLengthCount = in.Take(4) + 4;
    if (literalCount > 288 || distanceCount > 30) return false;

    uint8_t codeLengthLengths[19] = {};
    for (uint32_t i = 0; i < codeLengthCount; ++i) {
        if (in.count < 3) in.Refill();
        codeLengthLengths[InflateBlocks::kCodeLengthOrder[i]] = static_cast<uint8_t>(in.Take(3));
    }
    constexpr uint32_t kCodeLengthBits = 7;  // the longest code-length code: no subtables
    uint32_t codeLengths[1u << kCodeLengthBits];
    if (!Build(codeLengths, codeLengthLengths, 19, kCodeLengthBits, kMeanings.codeLength)) return false;

    uint8_t lengths[288 + 30];
    constexpr uint32_t kCodeLengthSymbolBits = kCodeLengthBits + 7;  // a code and its extra bits
    static_assert(kCodeLengthSymbolBits <= kRefilledBits, "a code-length symbol must fit a refill");
    const auto next = [&in, &codeLengths](uint32_t& symbol) {
        if (in.count < kCodeLengthSymbolBits) in.Refill();
        const uint32_t entry = codeLengths[in.buffer & Mask(kCodeLengthBits)];
        in.Drop(TotalBits(entry));
        symbol = ValueOf(entry);
        return !(entry & kExceptional);
    };
    const auto take = [&in](uint32_t n, uint32_t& value) {
        value = in.Take(n);
        return true;
    };
    if (!InflateBlocks::ReadCodeLengths(lengths, literalCount + distanceCount, next, take)) return false;
    // Past the end of the input, padding decoded as codes: the header was cut short.
    if (in.Overran() || lengths[256] == 0) return false;

    if (!Build(tables.literal, lengths, literalCount, kLiteralRootBits, kMeanings.literal)) return false;
    if (!Build(tables.distance, lengths + literalCount, distanceCount, kDistanceRootBits, kMeanings.distance)) {
        return false;
    }
    in.HandBack(bits);
    return true;
}

}  // namespace InflateFast
