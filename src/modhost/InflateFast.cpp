// The table-driven fast path of Inflate. Invariant: every bit it decodes comes from a real
// input byte, and every check of the bit-by-bit decoder (declared size, distance, refused
// symbols, unmatched bit patterns) happens before the symbol's bytes are written, so both
// decoders stop at the same symbol with the same output.
#include "modhost/InflateFast.h"

#include <cstring>

#include "modhost/Inflate.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the bit buffer loads little-endian words");

namespace InflateFast {
namespace {

constexpr uint32_t kLiteral = 1;
constexpr uint32_t kLength = 2;
constexpr uint32_t kEndOfBlock = 3;
constexpr uint32_t kDistance = 4;
constexpr uint32_t kSubtable = 5;

constexpr uint32_t Entry(uint32_t kind, uint32_t value, uint32_t codeBits, uint32_t extraBits) {
    return value << 16 | kind << 8 | extraBits << 4 | codeBits;
}
constexpr uint32_t KindOf(uint32_t entry) { return (entry >> 8) & 0xFF; }
constexpr uint32_t CodeBitsOf(uint32_t entry) { return entry & 0xF; }
constexpr uint32_t ExtraBitsOf(uint32_t entry) { return (entry >> 4) & 0xF; }
constexpr uint32_t ValueOf(uint32_t entry) { return entry >> 16; }

uint32_t LiteralMeaning(uint32_t symbol, uint32_t codeBits) {
    if (symbol < 256) return Entry(kLiteral, symbol, codeBits, 0);
    if (symbol == 256) return Entry(kEndOfBlock, 0, codeBits, 0);
    if (symbol <= 285) {
        return Entry(kLength, InflateBlocks::kLengthBase[symbol - 257], codeBits,
                     InflateBlocks::kLengthExtra[symbol - 257]);
    }
    return 0;  // 286 and 287 are refused
}

uint32_t DistanceMeaning(uint32_t symbol, uint32_t codeBits) {
    if (symbol < 30) {
        return Entry(kDistance, InflateBlocks::kDistanceBase[symbol], codeBits,
                     InflateBlocks::kDistanceExtra[symbol]);
    }
    return 0;  // 30 and 31 are refused
}

uint32_t Reverse(uint32_t code, uint32_t bits) {
    uint32_t reversed = 0;
    for (uint32_t i = 0; i < bits; ++i) {
        reversed = reversed << 1 | (code & 1);
        code >>= 1;
    }
    return reversed;
}

// Codes are stored first bit first, so a table is indexed by the code's bits reversed. A
// code of L <= root bits fills every root entry whose low L bits are its own; a longer
// code goes into the second-level table of its first root bits, sized for the longest code
// sharing that start. Entries no code reaches stay 0 (unmatched).
template <typename Meaning>
void Build(Table& table, const uint8_t* lengths, uint32_t count, uint32_t root, Meaning meaning) {
    uint32_t counts[16] = {};
    for (uint32_t i = 0; i < count; ++i) counts[lengths[i]]++;
    counts[0] = 0;
    uint32_t next[16] = {};
    uint32_t code = 0;
    for (uint32_t bits = 1; bits < 16; ++bits) {
        code = (code + counts[bits - 1]) << 1;
        next[bits] = code;
    }
    uint32_t codes[Huffman::kMaxSymbols];
    for (uint32_t symbol = 0; symbol < count; ++symbol) {
        if (lengths[symbol] != 0) codes[symbol] = next[lengths[symbol]]++;
    }

    const uint32_t rootSize = 1u << root;
    std::memset(table.entries, 0, rootSize * sizeof(uint32_t));
    uint8_t longest[1u << kLiteralRootBits] = {};
    for (uint32_t symbol = 0; symbol < count; ++symbol) {
        const uint32_t bits = lengths[symbol];
        if (bits <= root) continue;
        const uint32_t start = Reverse(codes[symbol] >> (bits - root), root);
        if (bits > longest[start]) longest[start] = static_cast<uint8_t>(bits);
    }
    uint32_t used = rootSize;
    for (uint32_t start = 0; start < rootSize; ++start) {
        if (longest[start] == 0) continue;
        const uint32_t indexBits = longest[start] - root;
        table.entries[start] = Entry(kSubtable, used, root, indexBits);
        std::memset(table.entries + used, 0, (1u << indexBits) * sizeof(uint32_t));
        used += 1u << indexBits;
    }

    for (uint32_t symbol = 0; symbol < count; ++symbol) {
        const uint32_t bits = lengths[symbol];
        if (bits == 0) continue;
        const uint32_t reversed = Reverse(codes[symbol], bits);
        if (bits <= root) {
            const uint32_t entry = meaning(symbol, bits);
            for (uint32_t i = reversed; i < rootSize; i += 1u << bits) table.entries[i] = entry;
        } else {
            const uint32_t pointer = table.entries[reversed & (rootSize - 1)];
            uint32_t* sub = table.entries + ValueOf(pointer);
            const uint32_t subBits = bits - root;
            const uint32_t entry = meaning(symbol, subBits);
            for (uint32_t i = reversed >> root; i < (1u << ExtraBitsOf(pointer)); i += 1u << subBits) {
                sub[i] = entry;
            }
        }
    }
}

uint64_t Load64(const uint8_t* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

constexpr uint32_t kRoomPerRound = 258 + 16;

constexpr uint64_t Mask(uint32_t bits) { return (uint64_t{1} << bits) - 1; }

// Copies length bytes from distance back. Overlapping copies repeat the last distance
// bytes, as the format requires. Wide stores may run up to 15 bytes past the copy, so they
// are used only when that much room is left before end; those bytes are overwritten later.
inline void Copy(uint8_t* out, uint32_t at, uint32_t distance, uint32_t length, uint32_t end) {
    uint8_t* dst = out + at;
    const uint8_t* src = dst - distance;
    if (end - at - length >= 16) {
        if (distance >= 16) {
            uint8_t* stop = dst + length;
            do {
                std::memcpy(dst, src, 16);
                dst += 16;
                src += 16;
            } while (dst < stop);
            return;
        }
        if (distance >= 8) {
            uint8_t* stop = dst + length;
            do {
                std::memcpy(dst, src, 8);
                dst += 8;
                src += 8;
            } while (dst < stop);
            return;
        }
        if (distance == 1) {
            std::memset(dst, *src, length);
            return;
        }
    }
    if (distance >= length) {
        std::memcpy(dst, src, length);
        return;
    }
    for (uint32_t i = 0; i < length; ++i) dst[i] = src[i];
}

}  // namespace

void BuildLiteral(Table& table, const uint8_t* lengths, uint32_t count) {
    Build(table, lengths, count, kLiteralRootBits, LiteralMeaning);
}

void BuildDistance(Table& table, const uint8_t* lengths, uint32_t count) {
    Build(table, lengths, count, kDistanceRootBits, DistanceMeaning);
}

// The bit buffer is 64 bits wide. At the top of each round it is refilled to at least 56
// bits with one unaligned 8-byte load, which is enough for the longest literal/length code,
// its extra bits, the longest distance code and its extra bits (15 + 5 + 15 + 13 = 48).
// The load is only made while 8 bytes of input remain, so no bit read here lies past the
// input's end; the bit-by-bit decoder takes over the last bytes.
Stop Run(InflateBits& bits, const Table& literal, const Table& distance, uint8_t* out,
         uint32_t& produced, uint32_t room, uint32_t declaredSize) {
    const uint8_t* const input = bits.input;
    const uint32_t inputLength = bits.length;
    uint32_t position = bits.position;
    uint64_t buffer = bits.buffer;
    uint32_t count = bits.count;
    uint32_t at = produced;
    const uint32_t* const lit = literal.entries;
    const uint32_t* const dist = distance.entries;
    Stop stop;

    for (;;) {
        if (inputLength - position < 8) {
            stop = Stop::InputLow;
            break;
        }
        // Below the declared size, writes need room for two literals or the longest copy
        // plus the wide stores' overrun; at the declared size the checks below are the bound.
        if (room - at < kRoomPerRound && room != declaredSize) {
            stop = Stop::NeedRoom;
            break;
        }
        // Bits above count repeat the next byte's low bits, so OR-ing it in again is harmless.
        buffer |= Load64(input + position) << count;
        position += (63 - count) >> 3;
        count |= 56;

        uint32_t entry = lit[buffer & Mask(kLiteralRootBits)];
        if (KindOf(entry) == kSubtable) {
            buffer >>= kLiteralRootBits;
            count -= kLiteralRootBits;
            entry = lit[ValueOf(entry) + (buffer & Mask(ExtraBitsOf(entry)))];
        }
        buffer >>= CodeBitsOf(entry);
        count -= CodeBitsOf(entry);
        const uint32_t kind = KindOf(entry);
        if (kind == kLiteral) {
            if (at == declaredSize) {
                stop = Stop::Malformed;
                break;
            }
            out[at++] = static_cast<uint8_t>(ValueOf(entry));
            // Runs of literals are common; a second one fits the bits already buffered.
            entry = lit[buffer & Mask(kLiteralRootBits)];
            if (KindOf(entry) == kLiteral && at != declaredSize) {
                buffer >>= CodeBitsOf(entry);
                count -= CodeBitsOf(entry);
                out[at++] = static_cast<uint8_t>(ValueOf(entry));
            }
            continue;
        }
        if (kind != kLength) {
            stop = kind == kEndOfBlock ? Stop::EndOfBlock : Stop::Malformed;
            break;
        }
        const uint32_t length = ValueOf(entry) + static_cast<uint32_t>(buffer & Mask(ExtraBitsOf(entry)));
        buffer >>= ExtraBitsOf(entry);
        count -= ExtraBitsOf(entry);

        entry = dist[buffer & Mask(kDistanceRootBits)];
        if (KindOf(entry) == kSubtable) {
            buffer >>= kDistanceRootBits;
            count -= kDistanceRootBits;
            entry = dist[ValueOf(entry) + (buffer & Mask(ExtraBitsOf(entry)))];
        }
        if (KindOf(entry) != kDistance) {
            stop = Stop::Malformed;
            break;
        }
        buffer >>= CodeBitsOf(entry);
        count -= CodeBitsOf(entry);
        const uint32_t span = ValueOf(entry) + static_cast<uint32_t>(buffer & Mask(ExtraBitsOf(entry)));
        buffer >>= ExtraBitsOf(entry);
        count -= ExtraBitsOf(entry);

        if (span > at || length > declaredSize - at) {
            stop = Stop::Malformed;
            break;
        }
        Copy(out, at, span, length, room);
        at += length;
    }

    // Hand back the whole bytes still buffered so the bit reader resumes exactly here.
    bits.position = position - (count >> 3);
    count &= 7;
    bits.buffer = static_cast<uint32_t>(buffer & Mask(count));
    bits.count = count;
    produced = at;
    return stop;
}

}  // namespace InflateFast
