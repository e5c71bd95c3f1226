// The table-driven fast path of Inflate. Invariant: every check of the canonical decoder
// (declared size, distance, refused symbols, unmatched bit patterns, the input's end)
// happens before a symbol's bytes are written, so both decoders stop at the same symbol
// with the same output.
#include "modhost/InflateFast.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "modhost/Inflate.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the bit buffer loads little-endian words");

namespace InflateFast {
namespace {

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

uint32_t LiteralMeaning(uint32_t symbol, uint32_t codeBits) {
    if (symbol < 256) return kLiteral | Entry(symbol, codeBits, 0);
    if (symbol == 256) return kExceptional | kEndOfBlock | Entry(0, codeBits, 0);
    if (symbol <= 285) {
        return Entry(InflateBlocks::kLengthBase[symbol - 257], codeBits, InflateBlocks::kLengthExtra[symbol - 257]);
    }
    return kRefused;  // 286 and 287
}

uint32_t DistanceMeaning(uint32_t symbol, uint32_t codeBits) {
    if (symbol < 30) {
        return Entry(InflateBlocks::kDistanceBase[symbol], codeBits, InflateBlocks::kDistanceExtra[symbol]);
    }
    return kRefused;  // 30 and 31
}

uint32_t CodeLengthMeaning(uint32_t symbol, uint32_t codeBits) { return Entry(symbol, codeBits, 0); }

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
template <typename Meaning>
bool Build(uint32_t* table, const uint8_t* lengths, uint32_t count, uint32_t root, Meaning meaning) {
    uint32_t counts[Huffman::kMaxBits + 1] = {};
    for (uint32_t i = 0; i < count; ++i) counts[lengths[i]]++;
    int32_t left = 1;
    uint32_t longest = 0;
    for (uint32_t bits = 1; bits <= Huffman::kMaxBits; ++bits) {
        left = left * 2 - static_cast<int32_t>(counts[bits]);
        if (left < 0) return false;
        if (counts[bits] != 0) longest = bits;
    }
    uint32_t offsets[Huffman::kMaxBits + 1];
    offsets[1] = 0;
    for (uint32_t bits = 1; bits < Huffman::kMaxBits; ++bits) offsets[bits + 1] = offsets[bits] + counts[bits];
    uint16_t sorted[Huffman::kMaxSymbols];
    for (uint32_t symbol = 0; symbol < count; ++symbol) {
        if (lengths[symbol] != 0) sorted[offsets[lengths[symbol]]++] = static_cast<uint16_t>(symbol);
    }

    table[0] = table[1] = kRefused;
    uint32_t size = 2;
    uint32_t code = 0;
    uint32_t next = 0;
    for (uint32_t bits = 1; bits <= root; ++bits, code <<= 1) {
        if (bits > 1) {
            std::memcpy(table + size, table, size * sizeof *table);
            size *= 2;
        }
        for (uint32_t n = counts[bits]; n != 0; --n, ++code) table[Reverse(code, bits)] = meaning(sorted[next++], bits);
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
            const uint32_t entry = meaning(sorted[next++], bits - root);
            for (uint32_t i = reversed >> root; i < (1u << subtableBits); i += 1u << (bits - root)) {
                table[subtable + i] = entry;
            }
            counts[bits]--;
        }
    }
    return true;
}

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

enum class Stop {
    EndOfBlock,  // the end-of-block code was read
    Malformed,   // the block is refused
    InputLow,    // too little input is left for word refills; the reader is exact here
    OutputLow,   // too little room is left for a round without bounds checks; exact too
};

// One round writes at most the longest copy, whose wide stores may run 32 bytes further
// (see Copy and CopyFar), or four literals.
constexpr uint32_t kRoomPerRound = 258 + 32;
// One round refills at most three times (32-bit: 3 + 3 bytes advanced, then a 4-byte
// load; 64-bit: one 8-byte load).
constexpr uint32_t kInputMargin = 16;

// Copies length bytes from distance back. Overlapping copies repeat the last distance
// bytes, as the format requires. Wide stores run up to 15 bytes past the copy; those bytes
// are overwritten later. kNearEnd: room may be short, so wide stores are checked first.
template <bool kNearEnd>
inline void Copy(uint8_t* dst, uint32_t distance, uint32_t length, const uint8_t* end) {
    const uint8_t* src = dst - distance;
    if (!kNearEnd || static_cast<size_t>(end - dst) - length >= 16) {
        uint8_t* const stop = dst + length;
        if (distance >= 16) {
            do {
                std::memcpy(dst, src, 16);
                dst += 16;
                src += 16;
            } while (dst < stop);
            return;
        }
        if (distance >= 8) {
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
    for (uint32_t i = 0; i < length; ++i) dst[i] = src[i];
}

// The copy far from the output's end, where wide stores may run past it: copies of up to
// 32 bytes, the commonest, go without a loop, and longer ones overrun by at most 15.
inline void CopyFar(uint8_t* dst, uint32_t distance, uint32_t length) {
    const uint8_t* src = dst - distance;
    uint8_t* const end = dst + length;
    if (distance >= 16) {
        std::memcpy(dst, src, 16);
        std::memcpy(dst + 16, src + 16, 16);
        for (dst += 32, src += 32; dst < end; dst += 16, src += 16) std::memcpy(dst, src, 16);
        return;
    }
    if (distance >= 8) {
        for (int i = 0; i < 4; ++i, dst += 8, src += 8) std::memcpy(dst, src, 8);
        for (; dst < end; dst += 8, src += 8) std::memcpy(dst, src, 8);
        return;
    }
    if (distance == 1) {
        const Word pattern = *src * (~Word{0} / 0xFF);
        for (; dst < end; dst += sizeof pattern) std::memcpy(dst, &pattern, sizeof pattern);
        return;
    }
    // Distances of 2 to 7 repeat with the smallest multiple of the distance that is 8 or
    // more too; once that much is written byte by byte, 8-byte words can follow.
    constexpr uint8_t kPeriod[8] = {0, 8, 8, 9, 8, 10, 12, 14};
    const uint32_t period = kPeriod[distance];
    if (length <= period) {
        for (; dst < end; ++dst, ++src) *dst = *src;
        return;
    }
    for (uint8_t* const words = dst + period; dst < words; ++dst, ++src) *dst = *src;
    for (src = dst - period; dst < end; dst += 8, src += 8) std::memcpy(dst, src, 8);
}

// Far from both ends, where one check per round bounds every read and write. The next
// literal/length entry is looked up before the copy, which keeps the chain of dependent
// bit-buffer operations short. After a word refill every bit of the buffer is input (the
// bits above count are the next bytes'), which is what the lookups rely on: on 64-bit a
// round takes at most 15 + 5 + 15 + 13 = 48 bits and looks up 11 more; on 32-bit a length
// takes 15 + 5, and after a refill the distance 8 + 13 plus 11 looked up, or through a
// subtable 8 and after another refill 7 + 13 + 11 <= 32. Runs of literals take 11 bits
// each: on 64-bit four of them and the next lookup fit.
[[gnu::noinline]] Stop DecodeFar(Reader& reader, const Tables& tables, uint8_t* const out, uint32_t& produced,
                                 uint32_t room) {
    const uint8_t* const input = reader.input;
    const uint8_t* next = input + reader.position;
    const uint8_t* const inputLimit = input + reader.length - kInputMargin;
    Word buffer = reader.buffer;
    uint32_t count = reader.count;
    uint8_t* at = out + produced;
    uint8_t* const outputLimit = out + room - kRoomPerRound;
    const uint32_t* const literals = tables.literal;
    const uint32_t* const distances = tables.distance;
    // Only the low byte of count is kept exact (it is below 64): subtracting a whole entry
    // and shifting by it saves taking its low byte apart on every symbol. The shifts use
    // only the low bits of their count, as the hardware does.
    constexpr uint32_t kShift = kWordBits - 1;
    const auto refill = [&] {
        Word word;
        std::memcpy(&word, next, sizeof word);
        buffer |= word << (count & kShift);
        next += (~count & kShift) >> 3;
        count |= kRefilledBits;
    };
    const auto drop = [&](uint32_t entry) {
        buffer >>= entry & kShift;
        count -= entry;
    };
    // For length and distance entries, whose bits 12-15 are clear.
    const auto extra = [](Word saved, uint32_t entry) {
        return static_cast<uint32_t>((saved & Mask(TotalBits(entry))) >> ((entry >> 8) & kShift));
    };
    const auto lookup = [&] { return literals[buffer & Mask(kLiteralRootBits)]; };

    refill();
    uint32_t entry = lookup();
    Stop stop = Stop::OutputLow;
    do {
        Word saved = buffer;
        drop(entry);  // a subtable pointer's root bits, too
        if (entry & kLiteral) {
            *at++ = static_cast<uint8_t>(ValueOf(entry));
            entry = lookup();
            if (kWide && (entry & kLiteral)) {
                drop(entry);
                *at++ = static_cast<uint8_t>(ValueOf(entry));
                entry = lookup();
                if (entry & kLiteral) {
                    drop(entry);
                    *at++ = static_cast<uint8_t>(ValueOf(entry));
                    entry = lookup();
                    if (entry & kLiteral) {
                        drop(entry);
                        *at++ = static_cast<uint8_t>(ValueOf(entry));
                        entry = lookup();
                    }
                }
            }
            refill();
            continue;
        }
        if (entry & kExceptional) {
            if (entry & kSubtable) {
                entry = literals[ValueOf(entry) + (buffer & Mask(CodeBits(entry)))];
                saved = buffer;
                drop(entry);
                if (entry & kLiteral) {
                    *at++ = static_cast<uint8_t>(ValueOf(entry));
                    entry = lookup();
                    refill();
                    continue;
                }
            }
            if (entry & kExceptional) {
                stop = entry & kEndOfBlock ? Stop::EndOfBlock : Stop::Malformed;
                break;
            }
        }
        const uint32_t length = ValueOf(entry) + extra(saved, entry);

        if (!kWide) refill();
        entry = distances[buffer & Mask(kDistanceRootBits)];
        saved = buffer;
        drop(entry);
        if (entry & kExceptional) {
            if (!(entry & kSubtable)) {
                stop = Stop::Malformed;
                break;
            }
            if (!kWide) refill();
            entry = distances[ValueOf(entry) + (buffer & Mask(CodeBits(entry)))];
            saved = buffer;
            drop(entry);
            if (entry & kExceptional) {
                stop = Stop::Malformed;
                break;
            }
        }
        const uint32_t span = ValueOf(entry) + extra(saved, entry);
        if (span > static_cast<uint32_t>(at - out)) {
            stop = Stop::Malformed;
            break;
        }
        entry = lookup();
        refill();
        CopyFar(at, span, length);
        at += length;
    } while (next <= inputLimit && at <= outputLimit);
    reader.position = static_cast<uint32_t>(next - input);
    reader.buffer = buffer;
    reader.count = count & 0xFF;
    produced = static_cast<uint32_t>(at - out);
    return stop;
}

// The loop near either end, one symbol a round, with the far loop's bit budget. kInputEnd:
// refills go byte by byte and every symbol is checked for padding. kOutputEnd (room is the
// declared size): every write is checked against it.
template <bool kInputEnd, bool kOutputEnd>
[[gnu::noinline]] Stop Decode(Reader& reader, const Tables& tables, uint8_t* const out, uint32_t& produced,
                              uint32_t room, uint32_t declaredSize) {
    Reader in = reader;  // a local copy, which stays in registers
    uint8_t* at = out + produced;
    uint8_t* const outputEnd = out + declaredSize;
    uint8_t* const outputLimit = out + (kOutputEnd ? room : room - kRoomPerRound);
    const uint32_t* const literals = tables.literal;
    const uint32_t* const distances = tables.distance;
    const auto refill = [&in] {
        if (kInputEnd) {
            in.RefillBytes();
        } else {
            in.RefillWord();
        }
    };
    const auto overran = [&in] { return kInputEnd && in.Overran(); };
    const auto extra = [](Word saved, uint32_t entry) {
        return static_cast<uint32_t>((saved & Mask(TotalBits(entry))) >> CodeBits(entry));
    };

    Stop stop;
    for (;;) {
        if (!kInputEnd && in.length - in.position < kInputMargin) {
            stop = Stop::InputLow;
            break;
        }
        if (!kOutputEnd && at > outputLimit) {
            stop = Stop::OutputLow;
            break;
        }
        refill();
        uint32_t entry = literals[in.buffer & Mask(kLiteralRootBits)];
        if (entry & kSubtable) {
            in.Drop(kLiteralRootBits);
            entry = literals[ValueOf(entry) + (in.buffer & Mask(CodeBits(entry)))];
        }
        Word saved = in.buffer;
        in.Drop(TotalBits(entry));
        if (entry & kLiteral) {
            if (overran() || (kOutputEnd && at == outputEnd)) {
                stop = Stop::Malformed;
                break;
            }
            *at++ = static_cast<uint8_t>(ValueOf(entry));
            continue;
        }
        if (entry & kExceptional) {
            stop = (entry & kEndOfBlock) && !overran() ? Stop::EndOfBlock : Stop::Malformed;
            break;
        }
        const uint32_t length = ValueOf(entry) + extra(saved, entry);

        if (!kWide) refill();
        entry = distances[in.buffer & Mask(kDistanceRootBits)];
        if (entry & kSubtable) {
            in.Drop(kDistanceRootBits);
            if (!kWide) refill();
            entry = distances[ValueOf(entry) + (in.buffer & Mask(CodeBits(entry)))];
        }
        saved = in.buffer;
        in.Drop(TotalBits(entry));
        const uint32_t span = ValueOf(entry) + extra(saved, entry);
        if ((entry & kExceptional) || overran() || span > static_cast<uint32_t>(at - out) ||
            (kOutputEnd && length > static_cast<uint32_t>(outputEnd - at))) {
            stop = Stop::Malformed;
            break;
        }
        Copy<kOutputEnd>(at, span, length, outputLimit);
        at += length;
    }
    reader = in;
    produced = static_cast<uint32_t>(at - out);
    return stop;
}

std::unique_ptr<Tables> MakeFixed() {
    uint8_t lengths[288];
    std::memset(lengths, 8, 144);
    std::memset(lengths + 144, 9, 112);
    std::memset(lengths + 256, 7, 24);
    std::memset(lengths + 280, 8, 8);
    auto tables = std::make_unique<Tables>();
    Build(tables->literal, lengths, 288, kLiteralRootBits, LiteralMeaning);
    std::memset(lengths, 5, 30);
    Build(tables->distance, lengths, 30, kDistanceRootBits, DistanceMeaning);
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
    if (!Build(codeLengths, codeLengthLengths, 19, kCodeLengthBits, CodeLengthMeaning)) return false;

    uint8_t lengths[288 + 30];
    const auto next = [&in, &codeLengths](uint32_t& symbol) {
        in.Refill();  // a code and its extra bits: 7 + 7 <= 24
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

    if (!Build(tables.literal, lengths, literalCount, kLiteralRootBits, LiteralMeaning)) return false;
    if (!Build(tables.distance, lengths + literalCount, distanceCount, kDistanceRootBits, DistanceMeaning)) {
        return false;
    }
    in.HandBack(bits);
    return true;
}

// Decodes word by word until the input runs low, then byte by byte; the output grows in
// steps until it reaches the declared size, whose last bytes are written with checks.
bool Codes(InflateBits& bits, const Tables& tables, InflateBlocks::Output& output) {
    Reader in(bits);
    bool inputEnd = false;
    for (;;) {
        uint8_t* out = output.Room(output.length);
        const uint32_t room = static_cast<uint32_t>(output.bytes.size());
        const uint32_t declaredSize = output.declaredSize;
        const bool outputEnd = room - output.length < kRoomPerRound;
        inputEnd = inputEnd || in.length - in.position < kInputMargin;
        if (outputEnd && room != declaredSize) {
            output.Room(std::min(declaredSize, output.length + kRoomPerRound));
            continue;
        }
        Stop stop;
        if (inputEnd) {
            stop = outputEnd ? Decode<true, true>(in, tables, out, output.length, room, declaredSize)
                             : Decode<true, false>(in, tables, out, output.length, room, declaredSize);
        } else {
            stop = outputEnd ? Decode<false, true>(in, tables, out, output.length, room, declaredSize)
                             : DecodeFar(in, tables, out, output.length, room);
        }
        switch (stop) {
            case Stop::EndOfBlock:
                in.HandBack(bits);
                return true;
            case Stop::Malformed:
                return false;
            case Stop::InputLow:
                inputEnd = true;
                break;
            case Stop::OutputLow:
                break;
        }
    }
}

}  // namespace InflateFast
