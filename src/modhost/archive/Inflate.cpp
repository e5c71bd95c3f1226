// The block structure of DEFLATE, the bit reader and the canonical Huffman decoder, in the
// order the format describes them. The output buffer is sized once to the declared size
// and every byte or copy is checked against that bound before it is written.
#include "Inflate.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "InflateFast.h"

namespace {

// The whole vocabulary of failures.
// Fewer than 3 bits where a block header should start.
constexpr const char* kHeaderEnds = "the compressed stream ends inside a block header";
// A stored block: fewer than 4 bytes for LEN and NLEN; NLEN not LEN's complement; LEN
// taking the output past the declared size; fewer than LEN bytes left.
constexpr const char* kStoredHeaderTruncated = "a stored block header is truncated";
constexpr const char* kStoredInconsistent = "a stored block declares an inconsistent length";
constexpr const char* kProducesMore = "the stream produces more data than the directory declares";
constexpr const char* kStoredTruncated = "a stored block is truncated";
// A dynamic block's code definitions are refused or cut short.
constexpr const char* kMalformedTables = "the block declares malformed Huffman tables";
// Anything refused inside a Huffman block, including the input ending there.
constexpr const char* kMalformedData = "the compressed data is malformed";
constexpr const char* kReservedType = "the stream contains a reserved block type";
// The final block ended before or after the declared size was reached.
constexpr const char* kDifferentAmount =
    "the stream produced a different amount of data than the directory declares";

std::unique_ptr<Huffman::Table> MakeFixedLiteral() {
    uint8_t lengths[288];
    std::memset(lengths, 8, 144);
    std::memset(lengths + 144, 9, 112);
    std::memset(lengths + 256, 7, 24);
    std::memset(lengths + 280, 8, 8);
    auto table = std::make_unique<Huffman::Table>();
    Huffman::Build(*table, lengths, 288);
    return table;
}

std::unique_ptr<Huffman::Table> MakeFixedDistance() {
    uint8_t lengths[30];
    std::memset(lengths, 5, sizeof lengths);
    auto table = std::make_unique<Huffman::Table>();
    Huffman::Build(*table, lengths, 30);
    return table;
}

// A stored block: the rest of the current byte is skipped, then LEN, NLEN and LEN bytes.
const char* StoredBlock(InflateBits& bits, uint32_t declaredSize, InflateBlocks::Output& out) {
    bits.buffer = 0;
    bits.count = 0;
    if (bits.length - bits.position < 4) return kStoredHeaderTruncated;
    const uint8_t* header = bits.input + bits.position;
    const uint32_t length = static_cast<uint32_t>(header[0] | header[1] << 8);
    const uint32_t complement = static_cast<uint32_t>(header[2] | header[3] << 8);
    bits.position += 4;
    if (complement != (~length & 0xFFFF)) return kStoredInconsistent;
    if (length > declaredSize - out.length) return kProducesMore;
    if (bits.length - bits.position < length) return kStoredTruncated;
    out.Append(bits.input + bits.position, length);
    bits.position += length;
    return nullptr;
}

}  // namespace

bool Inflate(const uint8_t* input, uint32_t inputLength, uint32_t declaredSize,
             std::vector<uint8_t>& output, std::string& error) {
    return InflateBlocks::Run(input, inputLength, declaredSize, output, error,
                              InflateBlocks::Decoder::Tables);
}

bool InflateInto(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                 uint32_t declaredSize, std::string& error) {
    return InflateBlocks::RunInto(input, inputLength, output, declaredSize, error,
                                  InflateBlocks::Decoder::Tables);
}

bool InflateBits::Take(uint32_t n, uint32_t& value) {
    while (count < n) {
        if (position == length) return false;
        buffer |= static_cast<uint32_t>(input[position++]) << count;
        count += 8;
    }
    value = buffer & ((1u << n) - 1);
    buffer >>= n;
    count -= n;
    return true;
}

namespace Huffman {

bool Build(Table& table, const uint8_t* lengths, uint32_t count) {
    std::memset(table.counts, 0, sizeof table.counts);
    for (uint32_t i = 0; i < count; ++i) table.counts[lengths[i]]++;

    int32_t left = 1;
    for (uint32_t bits = 1; bits <= kMaxBits; ++bits) {
        left <<= 1;
        left -= table.counts[bits];
        if (left < 0) return false;
    }

    uint16_t offsets[kMaxBits + 1];
    offsets[1] = 0;
    for (uint32_t bits = 1; bits < kMaxBits; ++bits) {
        offsets[bits + 1] = static_cast<uint16_t>(offsets[bits] + table.counts[bits]);
    }
    for (uint32_t symbol = 0; symbol < count; ++symbol) {
        if (lengths[symbol] != 0) table.symbols[offsets[lengths[symbol]]++] = static_cast<uint16_t>(symbol);
    }
    return true;
}

// Canonical codes of one length are consecutive numbers, and the first code of each length
// follows the last of the length before, doubled. So after each bit, code - first says
// whether, and which of, this length's codes has been read.
bool Decode(InflateBits& bits, const Table& table, uint32_t& symbol) {
    uint32_t code = 0;
    uint32_t first = 0;
    uint32_t index = 0;
    for (uint32_t length = 1; length <= kMaxBits; ++length) {
        uint32_t bit;
        if (!bits.Take(1, bit)) return false;
        code |= bit;
        const uint32_t count = table.counts[length];
        if (code - first < count) {
            symbol = table.symbols[index + (code - first)];
            return true;
        }
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return false;
}

}  // namespace Huffman

namespace InflateBlocks {

namespace {

// The build of the fast path's loops that a decoder runs.
InflateFast::Instructions InstructionsFor(Decoder decoder) {
    switch (decoder) {
        case Decoder::TablesGeneric:
            return InflateFast::Instructions::Generic;
        case Decoder::TablesBmi2:
            return InflateFast::Instructions::Bmi2;
        default:
            return InflateFast::Best();
    }
}

// The blocks of one stream into out; the text of the first fault, or null.
const char* Blocks(const uint8_t* input, uint32_t inputLength, Output& out, Decoder decoder) {
    const uint32_t declaredSize = out.declaredSize;
    InflateBits bits;
    bits.input = input;
    bits.length = inputLength;

    // Both decoders' tables for a dynamic block live here, on the stack: nothing is
    // allocated or cleared for them, every entry a block uses is written by its header.
    InflateFast::Tables fast;
    Huffman::Table literal, distance;
    const bool tables = decoder != Decoder::BitByBit;
    const InflateFast::Instructions instructions = InstructionsFor(decoder);
    uint32_t last = 0;
    while (last == 0) {
        uint32_t type;
        if (!bits.Take(1, last) || !bits.Take(2, type)) return kHeaderEnds;
        switch (type) {
            case 0:
                if (const char* text = StoredBlock(bits, declaredSize, out)) return text;
                break;
            case 1:
                if (!(tables ? InflateFast::Codes(bits, InflateFast::Fixed(), out, instructions)
                             : Codes(bits, FixedLiteral(), FixedDistance(), out))) {
                    return kMalformedData;
                }
                break;
            case 2:
                if (!(tables ? InflateFast::DynamicTables(bits, fast) : DynamicTables(bits, literal, distance))) {
                    return kMalformedTables;
                }
                if (!(tables ? InflateFast::Codes(bits, fast, out, instructions)
                             : Codes(bits, literal, distance, out))) {
                    return kMalformedData;
                }
                break;
            default:
                return kReservedType;
        }
    }
    return out.length != declaredSize ? kDifferentAmount : nullptr;
}

}  // namespace

bool Run(const uint8_t* input, uint32_t inputLength, uint32_t declaredSize,
         std::vector<uint8_t>& output, std::string& error, Decoder decoder) {
    error.clear();
    output.clear();
    output.reserve(declaredSize);
    Output out{&output, nullptr, 0, declaredSize};
    const char* fault = Blocks(input, inputLength, out, decoder);
    output.resize(out.length);
    if (fault == nullptr) return true;
    error = fault;
    return false;
}

bool RunInto(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t declaredSize,
             std::string& error, Decoder decoder) {
    error.clear();
    Output out{nullptr, output, 0, declaredSize};
    const char* fault = Blocks(input, inputLength, out, decoder);
    if (fault == nullptr) return true;
    error = fault;
    return false;
}

uint8_t* Output::Room(uint32_t needed) {
    if (bytes == nullptr) return fixed;
    if (needed > bytes->size()) {
        // The capacity is reserved, so growing only zero-fills the new part. Steps that fit
        // in cache are filled while still there; a stream that fails early never touches
        // the rest of what its directory declared.
        const uint64_t grown =
            std::max<uint64_t>(needed, uint64_t{bytes->size()} + InflateFast::kGrowthStep);
        bytes->resize(static_cast<size_t>(std::min<uint64_t>(grown, declaredSize)));
    }
    return bytes->data();
}

void Output::Append(const uint8_t* from, uint32_t count) {
    if (count == 0) return;  // the buffers may be null then
    if (bytes == nullptr) {
        std::memcpy(fixed + length, from, count);
    } else {
        // The room already made is written in place; the vector grows by the rest as it is
        // copied, within its reserved capacity, so stored data is never zero-filled first.
        const uint32_t inPlace = std::min(count, static_cast<uint32_t>(bytes->size()) - length);
        std::memcpy(bytes->data() + length, from, inPlace);
        bytes->insert(bytes->end(), from + inPlace, from + count);
    }
    length += count;
}

const Huffman::Table& FixedLiteral() {
    static const std::unique_ptr<Huffman::Table> table = MakeFixedLiteral();
    return *table;
}

const Huffman::Table& FixedDistance() {
    static const std::unique_ptr<Huffman::Table> table = MakeFixedDistance();
    return *table;
}

bool DynamicTables(InflateBits& bits, Huffman::Table& literal, Huffman::Table& distance) {
    uint32_t literalCount, distanceCount, codeLengthCount;
    if (!bits.Take(5, literalCount) || !bits.Take(5, distanceCount) || !bits.Take(4, codeLengthCount)) {
        return false;
    }
    literalCount += 257;
    distanceCount += 1;
    codeLengthCount += 4;
    if (literalCount > 288 || distanceCount > 30) return false;

    uint8_t codeLengthLengths[19] = {};
    for (uint32_t i = 0; i < codeLengthCount; ++i) {
        uint32_t length;
        if (!bits.Take(3, length)) return false;
        codeLengthLengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(length);
    }
    Huffman::Table codeLengths;
    if (!Huffman::Build(codeLengths, codeLengthLengths, 19)) return false;

    uint8_t lengths[288 + 30];
    const auto next = [&](uint32_t& symbol) { return Huffman::Decode(bits, codeLengths, symbol); };
    const auto take = [&](uint32_t n, uint32_t& value) { return bits.Take(n, value); };
    if (!ReadCodeLengths(lengths, literalCount + distanceCount, next, take)) return false;
    if (lengths[256] == 0) return false;

    return Huffman::Build(literal, lengths, literalCount) &&
           Huffman::Build(distance, lengths + literalCount, distanceCount);
}

bool Codes(InflateBits& bits, const Huffman::Table& literal, const Huffman::Table& distance, Output& output) {
    const uint32_t declaredSize = output.declaredSize;
    for (;;) {
        uint32_t symbol;
        if (!Huffman::Decode(bits, literal, symbol)) return false;
        if (symbol < 256) {
            if (output.length == declaredSize) return false;
            uint8_t* to = output.Room(output.length + 1) + output.length;
            *to = static_cast<uint8_t>(symbol);
            output.length++;
            continue;
        }
        if (symbol == 256) return true;
        symbol -= 257;
        if (symbol >= 29) return false;
        uint32_t extra;
        if (!bits.Take(kLengthExtra[symbol], extra)) return false;
        const uint32_t length = kLengthBase[symbol] + extra;

        if (!Huffman::Decode(bits, distance, symbol)) return false;
        if (symbol >= 30) return false;
        if (!bits.Take(kDistanceExtra[symbol], extra)) return false;
        const uint32_t span = kDistanceBase[symbol] + extra;

        if (span > output.length) return false;
        if (length > declaredSize - output.length) return false;
        uint8_t* to = output.Room(output.length + length) + output.length;
        const uint8_t* from = to - span;
        for (uint32_t i = 0; i < length; ++i) to[i] = from[i];
        output.length += length;
    }
}

}  // namespace InflateBlocks
