// Inflate on streams from an independent encoder (made at build time) and on hand-made bit
// streams for every refusal; the table-driven decoder is checked against the bit-by-bit one
// on every stream, its truncations and its corruptions.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/game/CpuFeatures.h"
#include "modhost/archive/Inflate.h"

namespace {

using Bytes = std::vector<uint8_t>;
using InflateBlocks::Decoder;

const char kHeaderEnds[] = "the compressed stream ends inside a block header";
const char kStoredHeaderTruncated[] = "a stored block header is truncated";
const char kStoredInconsistent[] = "a stored block declares an inconsistent length";
const char kProducesMore[] = "the stream produces more data than the directory declares";
const char kStoredTruncated[] = "a stored block is truncated";
const char kMalformedTables[] = "the block declares malformed Huffman tables";
const char kMalformedData[] = "the compressed data is malformed";
const char kReservedType[] = "the stream contains a reserved block type";
const char kDifferentAmount[] = "the stream produced a different amount of data than the directory declares";

Bytes ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    EXPECT_TRUE(file.good()) << path;
    const std::streamoff size = file.tellg();
    Bytes bytes(size > 0 ? static_cast<size_t>(size) : 0);
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(file.gcount()));
    return bytes;
}

Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string Repeat(const std::string& text, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

struct Result {
    bool ok;
    std::string error;
    Bytes output;
};

Result RunDecoder(const Bytes& stream, uint32_t declared, Decoder decoder) {
    Result result;
    result.error = "left over";
    result.output = {1, 2, 3};
    result.ok = InflateBlocks::Run(stream.data(), static_cast<uint32_t>(stream.size()), declared,
                                   result.output, result.error, decoder);
    return result;
}

// The builds of the table-driven decoder's loops that this processor runs: the generic one,
// and the BMI2 one where the processor has it.
std::vector<Decoder> TableBuilds() {
    if (CpuFeatures::HasBmi2()) return {Decoder::TablesGeneric, Decoder::TablesBmi2};
    return {Decoder::TablesGeneric};
}

void ExpectSame(const Result& fast, const Result& slow, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(fast.ok, slow.ok);
    EXPECT_EQ(fast.error, slow.error);
    EXPECT_TRUE(fast.output == slow.output) << "outputs differ: " << fast.output.size() << " and "
                                            << slow.output.size() << " bytes";
    EXPECT_EQ(fast.ok, fast.error.empty());
}

// Inflate's result, after checking that the bit-by-bit decoder agrees with it in every
// respect, the output left by a failure included, and so does every build of the loops.
Result InflateChecked(const Bytes& stream, uint32_t declared) {
    Result fast;
    fast.error = "left over";
    fast.output = {1, 2, 3};
    fast.ok = Inflate(stream.data(), static_cast<uint32_t>(stream.size()), declared, fast.output, fast.error);
    const Result slow = RunDecoder(stream, declared, Decoder::BitByBit);
    ExpectSame(fast, slow, "the build this processor runs best");
    for (Decoder build : TableBuilds()) {
        ExpectSame(RunDecoder(stream, declared, build), slow,
                   build == Decoder::TablesBmi2 ? "the BMI2 build" : "the generic build");
    }
    // Into a buffer the caller owns, of exactly the declared size: the same result and text,
    // the same bytes before a fault, and not one byte written past the buffer's end.
    constexpr size_t kGuard = 64;
    std::vector<uint8_t> owned(size_t{declared} + kGuard, 0xA5);
    std::string intoError = "left over";
    const bool intoOk = InflateInto(stream.data(), static_cast<uint32_t>(stream.size()),
                                    owned.data(), declared, intoError);
    EXPECT_EQ(intoOk, fast.ok);
    EXPECT_EQ(intoError, fast.error);
    const size_t decoded = std::min<size_t>(fast.output.size(), declared);
    EXPECT_TRUE(std::equal(fast.output.begin(), fast.output.begin() + decoded, owned.begin()))
        << "the bytes decoded into the caller's buffer differ";
    EXPECT_EQ(std::count(owned.begin() + declared, owned.end(), uint8_t{0xA5}),
              static_cast<std::ptrdiff_t>(kGuard))
        << "bytes past the caller's buffer were written";
    return fast;
}

// Writes a DEFLATE bit stream: header fields and extra bits least significant bit first,
// Huffman codes most significant bit first.
class BitWriter {
public:
    BitWriter& Bits(uint32_t value, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) Put((value >> i) & 1);
        return *this;
    }
    BitWriter& Code(uint32_t code, uint32_t length) {
        for (uint32_t i = length; i-- > 0;) Put((code >> i) & 1);
        return *this;
    }
    BitWriter& Header(bool last, uint32_t type) { return Bits(last, 1).Bits(type, 2); }
    // Fixed literal/length code of the format.
    BitWriter& Fixed(uint32_t symbol) {
        if (symbol < 144) return Code(0x30 + symbol, 8);
        if (symbol < 256) return Code(0x190 + symbol - 144, 9);
        if (symbol < 280) return Code(symbol - 256, 7);
        return Code(0xC0 + symbol - 280, 8);
    }
    BitWriter& FixedText(const std::string& text) {
        for (char c : text) Fixed(static_cast<uint8_t>(c));
        return *this;
    }
    BitWriter& FixedDistance(uint32_t symbol) { return Code(symbol, 5); }
    BitWriter& Stored(bool last, const Bytes& data, uint32_t complement) {
        Header(last, 0);
        Align();
        const uint32_t length = static_cast<uint32_t>(data.size());
        Bits(length, 16).Bits(complement, 16);
        for (uint8_t byte : data) Bits(byte, 8);
        return *this;
    }
    BitWriter& Stored(bool last, const Bytes& data) {
        return Stored(last, data, ~static_cast<uint32_t>(data.size()) & 0xFFFF);
    }
    BitWriter& Align() {
        while (used_ != 0) Put(0);
        return *this;
    }
    BitWriter& Raw(const Bytes& more) {
        Align();
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }
    Bytes Done() const { return bytes_; }

private:
    void Put(uint32_t bit) {
        if (used_ == 0) bytes_.push_back(0);
        bytes_.back() |= static_cast<uint8_t>(bit << used_);
        used_ = (used_ + 1) & 7;
    }
    Bytes bytes_;
    uint32_t used_ = 0;
};

// Canonical codes for a set of lengths, computed here independently of the decoder.
std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths) {
    uint32_t counts[16] = {};
    for (uint8_t length : lengths) counts[length]++;
    counts[0] = 0;
    uint32_t next[16] = {};
    for (uint32_t bits = 1, code = 0; bits < 16; ++bits) {
        code = (code + counts[bits - 1]) << 1;
        next[bits] = code;
    }
    std::vector<uint32_t> codes(lengths.size());
    for (size_t i = 0; i < lengths.size(); ++i) {
        if (lengths[i] != 0) codes[i] = next[lengths[i]]++;
    }
    return codes;
}

// A dynamic block's header. The code-length code gives each of 0 to 15 a 4-bit code and
// 16 to 18 none, unless the caller supplies its own lengths and symbol run.
struct DynamicBlock {
    std::vector<uint8_t> literal;   // lengths of the literal/length code
    std::vector<uint8_t> distance;  // lengths of the distance code
    std::vector<uint32_t> literalCodes, distanceCodes;

    DynamicBlock(std::vector<uint8_t> literalLengths, std::vector<uint8_t> distanceLengths)
        : literal(std::move(literalLengths)), distance(std::move(distanceLengths)),
          literalCodes(CanonicalCodes(literal)), distanceCodes(CanonicalCodes(distance)) {}

    // Writes the header with the lengths sent one symbol each.
    void WriteHeader(BitWriter& w, bool last) const {
        std::vector<uint8_t> codeLengths(19, 0);
        for (int i = 0; i < 16; ++i) codeLengths[i] = 4;
        std::vector<std::pair<uint32_t, uint32_t>> run;  // (symbol, extra bits value)
        for (uint8_t l : literal) run.push_back({l, 0});
        for (uint8_t l : distance) run.push_back({l, 0});
        WriteHeader(w, last, static_cast<uint32_t>(literal.size()), static_cast<uint32_t>(distance.size()),
                    codeLengths, run);
    }

    static void WriteHeader(BitWriter& w, bool last, uint32_t literalCount, uint32_t distanceCount,
                            const std::vector<uint8_t>& codeLengths,
                            const std::vector<std::pair<uint32_t, uint32_t>>& run) {
        static const uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        w.Header(last, 2).Bits(literalCount - 257, 5).Bits(distanceCount - 1, 5).Bits(19 - 4, 4);
        for (uint8_t symbol : order) w.Bits(codeLengths[symbol], 3);
        const std::vector<uint32_t> codes = CanonicalCodes(codeLengths);
        for (const auto& [symbol, extra] : run) {
            w.Code(codes[symbol], codeLengths[symbol]);
            if (symbol == 16) w.Bits(extra, 2);
            if (symbol == 17) w.Bits(extra, 3);
            if (symbol == 18) w.Bits(extra, 7);
        }
    }

    void Literal(BitWriter& w, uint32_t symbol) const { w.Code(literalCodes[symbol], literal[symbol]); }
    void Distance(BitWriter& w, uint32_t symbol) const { w.Code(distanceCodes[symbol], distance[symbol]); }
};

// ---- The bit reader and the canonical code --------------------------------------------------

TEST(InflateBits, TakesLeastSignificantBitsFirstAcrossBytes) {
    const uint8_t input[] = {0xB5, 0x01};
    InflateBits bits;
    bits.input = input;
    bits.length = 2;
    uint32_t value;
    ASSERT_TRUE(bits.Take(3, value));
    EXPECT_EQ(value, 5u);  // 101
    ASSERT_TRUE(bits.Take(7, value));
    EXPECT_EQ(value, 0x16u | 1u << 5);  // the 5 bits left of 0xB5, then 01 from the next byte
    EXPECT_FALSE(bits.Take(7, value));  // only 6 bits remain
}

TEST(HuffmanBuild, RefusesOnlyOverSubscribedCodes) {
    const struct {
        std::vector<uint8_t> lengths;
        bool accepted;
    } cases[] = {
        {{1, 2, 2}, true},           // complete
        {{1, 2}, true},              // incomplete
        {{0, 0, 0}, true},           // no codes at all
        {{1, 1, 1}, false},          // three 1-bit codes
        {{2, 2, 2, 2, 3}, false},    // one code past a full 2-bit code
        {{1, 15, 15, 15}, true},     // long and incomplete
        {{15, 15, 1, 1}, false},
    };
    for (const auto& c : cases) {
        Huffman::Table table;
        EXPECT_EQ(Huffman::Build(table, c.lengths.data(), static_cast<uint32_t>(c.lengths.size())), c.accepted)
            << "lengths of " << c.lengths.size() << " symbols, first " << int(c.lengths[0]);
    }
}

TEST(HuffmanDecode, ReadsCanonicalCodesFirstBitFirst) {
    // The format's own example: A to H with lengths 3,3,3,3,3,2,4,4 give F=00, A=010, B=011,
    // C=100, D=101, E=110, G=1110, H=1111.
    const uint8_t lengths[] = {3, 3, 3, 3, 3, 2, 4, 4};
    Huffman::Table table;
    ASSERT_TRUE(Huffman::Build(table, lengths, 8));
    BitWriter w;
    // 23 bits: the one padding bit left is no code.
    w.Code(0b00, 2).Code(0b010, 3).Code(0b1110, 4).Code(0b1111, 4).Code(0b110, 3).Code(0b101, 3).Code(0b1111, 4);
    const Bytes stream = w.Done();
    InflateBits bits;
    bits.input = stream.data();
    bits.length = static_cast<uint32_t>(stream.size());
    for (uint32_t expected : {5u, 0u, 6u, 7u, 4u, 3u, 7u}) {
        uint32_t symbol = 99;
        ASSERT_TRUE(Huffman::Decode(bits, table, symbol));
        EXPECT_EQ(symbol, expected);
    }
    uint32_t symbol;
    EXPECT_FALSE(Huffman::Decode(bits, table, symbol));  // only padding bits remain
}

TEST(HuffmanDecode, FailsOnBitsNoCodeMatches) {
    const uint8_t single[] = {1};  // symbol 0 is "0"; "1..." matches nothing
    const uint8_t none[] = {0, 0};
    Huffman::Table table;
    const uint8_t ones[] = {0xFF, 0xFF, 0xFF};
    const uint8_t zeros[] = {0x00};
    ASSERT_TRUE(Huffman::Build(table, single, 1));
    InflateBits bits;
    bits.input = ones;
    bits.length = 3;
    uint32_t symbol;
    EXPECT_FALSE(Huffman::Decode(bits, table, symbol));
    bits = InflateBits();
    bits.input = zeros;
    bits.length = 1;
    ASSERT_TRUE(Huffman::Decode(bits, table, symbol));
    EXPECT_EQ(symbol, 0u);

    ASSERT_TRUE(Huffman::Build(table, none, 2));
    bits = InflateBits();
    bits.input = zeros;
    bits.length = 1;
    EXPECT_FALSE(Huffman::Decode(bits, table, symbol));
}

// ---- Streams from an independent encoder ------------------------------------------------------

struct Fixture {
    std::string name;
    Bytes raw;
    Bytes stream;
};

const std::vector<Fixture>& Fixtures() {
    static const std::vector<Fixture> fixtures = [] {
        std::vector<Fixture> all;
        std::ifstream list(std::string(INFLATE_FIXTURES) + "/streams.txt");
        std::string name;
        while (std::getline(list, name)) {
            if (name.empty()) continue;
            const std::string base = std::string(INFLATE_FIXTURES) + "/" + name;
            all.push_back({name, ReadFile(base + ".raw"), ReadFile(base + ".deflate")});
        }
        return all;
    }();
    return fixtures;
}

const Fixture& FixtureNamed(const std::string& name) {
    for (const Fixture& f : Fixtures()) {
        if (f.name == name) return f;
    }
    ADD_FAILURE() << "no fixture " << name;
    static const Fixture none;
    return none;
}

TEST(InflateStreams, DecodeToTheEncodedData) {
    ASSERT_GE(Fixtures().size(), 15u);
    for (const Fixture& f : Fixtures()) {
        SCOPED_TRACE(f.name);
        const Result result = InflateChecked(f.stream, static_cast<uint32_t>(f.raw.size()));
        EXPECT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(result.output == f.raw);
    }
}

// Every check above compares each build of the loops this processor runs; this case says so
// when the BMI2 build is not among them.
TEST(InflateStreams, TheBmi2BuildDecodesEveryStream) {
    if (!CpuFeatures::HasBmi2()) {
        GTEST_SKIP() << "this processor has no BMI2: only the generic build of the table-driven "
                        "loops is checked";
    }
    for (const Fixture& f : Fixtures()) {
        SCOPED_TRACE(f.name);
        const uint32_t size = static_cast<uint32_t>(f.raw.size());
        const Result result = RunDecoder(f.stream, size, Decoder::TablesBmi2);
        ExpectSame(result, RunDecoder(f.stream, size, Decoder::BitByBit), "the BMI2 build");
        EXPECT_TRUE(result.output == f.raw);
    }
}

// One byte too few declared: a stored block refuses its LEN, a Huffman block its symbol.
// One byte too many: the final block ends short. Half the size: the refusal comes far from
// the end of the input, inside the table-driven loop.
TEST(InflateStreams, DeclaredSizeTooSmallOrTooLarge) {
    const struct {
        const char* name;
        const char* fewer;
    } cases[] = {
        {"stored", kProducesMore},
        {"fixed", kMalformedData},
        {"mixed_level6", kMalformedData},
        {"periodic", kMalformedData},  // ends inside a long copy
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Fixture& f = FixtureNamed(c.name);
        const uint32_t size = static_cast<uint32_t>(f.raw.size());
        Result result = InflateChecked(f.stream, size - 1);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.fewer);
        EXPECT_LE(result.output.size(), size - 1);
        EXPECT_TRUE(std::equal(result.output.begin(), result.output.end(), f.raw.begin()));

        result = InflateChecked(f.stream, size + 1);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, kDifferentAmount);
        EXPECT_TRUE(result.output == f.raw);

        for (uint32_t declared = size / 2; declared < size / 2 + 4; ++declared) {
            result = InflateChecked(f.stream, declared);
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.error, c.fewer);
            EXPECT_LE(result.output.size(), declared);
            EXPECT_TRUE(std::equal(result.output.begin(), result.output.end(), f.raw.begin()));
        }
    }
}

// Cutting a stream anywhere leaves it unfinished; both decoders must stop at the same
// symbol. The fast path hands over to the bit-by-bit decoder near the end of the input, so
// this moves that point across every kind of symbol.
TEST(InflateStreams, EveryTruncationFailsAlike) {
    for (const char* name : {"small_text", "small_periodic", "one_byte", "empty"}) {
        SCOPED_TRACE(name);
        const Fixture& f = FixtureNamed(name);
        for (size_t cut = 0; cut < f.stream.size(); ++cut) {
            SCOPED_TRACE(cut);
            const Bytes head(f.stream.begin(), f.stream.begin() + cut);
            const Result result = InflateChecked(head, static_cast<uint32_t>(f.raw.size()));
            EXPECT_FALSE(result.ok);
            EXPECT_TRUE(std::equal(result.output.begin(), result.output.end(), f.raw.begin()));
        }
    }
    // The large streams only near their end, and in the middle of stored data.
    for (const char* name : {"mixed_level9", "window_edge", "stored", "many_blocks"}) {
        SCOPED_TRACE(name);
        const Fixture& f = FixtureNamed(name);
        for (size_t back = 1; back <= 24; ++back) {
            const Bytes head(f.stream.begin(), f.stream.end() - back);
            EXPECT_FALSE(InflateChecked(head, static_cast<uint32_t>(f.raw.size())).ok) << back;
        }
    }
}

// Every single-bit corruption of a dynamic-block stream: whatever it turns into (other
// tables, bad distances, overruns, unmatched codes), both decoders must agree.
TEST(InflateStreams, CorruptionsDecodeAlikeInBothDecoders) {
    for (const char* name : {"small_text", "small_periodic"}) {
        SCOPED_TRACE(name);
        const Fixture& f = FixtureNamed(name);
        Bytes stream = f.stream;
        for (size_t bit = 0; bit < stream.size() * 8; ++bit) {
            SCOPED_TRACE(bit);
            stream[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
            InflateChecked(stream, static_cast<uint32_t>(f.raw.size()));
            stream[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        }
    }
}

// ---- Hand-made streams ----------------------------------------------------------------------

struct Case {
    const char* what;
    Bytes stream;
    uint32_t declared;
    const char* error;   // nullptr: success
    std::string output;  // on failure, what was decoded before it
};

void Check(const Case& c) {
    SCOPED_TRACE(c.what);
    const Result result = InflateChecked(c.stream, c.declared);
    if (c.error == nullptr) {
        EXPECT_TRUE(result.ok) << result.error;
    } else {
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
    }
    EXPECT_EQ(std::string(result.output.begin(), result.output.end()), c.output);
}

TEST(InflateBlockHeaders, Cases) {
    const Case cases[] = {
        {"no input", {}, 0, kHeaderEnds, ""},
        // 3 + 4 * 9 + 7 bits leave 2 bits of the last byte for the next header.
        {"a header cut after one bit",
         BitWriter().Header(false, 1).FixedText("\xF0\xF0\xF0\xF0").Fixed(256).Done(), 4, kHeaderEnds,
         "\xF0\xF0\xF0\xF0"},
        {"no block after a non-final one", BitWriter().Stored(false, FromText("ab")).Done(), 2, kHeaderEnds, "ab"},
        {"reserved type", BitWriter().Header(true, 3).Done(), 0, kReservedType, ""},
        {"reserved type after a block", BitWriter().Stored(false, FromText("a")).Header(true, 3).Done(), 1,
         kReservedType, "a"},
        {"garbage after the final block is ignored",
         BitWriter().Stored(true, FromText("ok")).Raw({0xFF, 0x13, 0x00}).Done(), 2, nullptr, "ok"},
        {"final block short of the declared size", BitWriter().Stored(true, FromText("ab")).Done(), 3,
         kDifferentAmount, "ab"},
    };
    for (const Case& c : cases) Check(c);
}

// 60,000 bytes that differ from their neighbours, for a stored block longer than the room
// the output grows by at a time.
Bytes Long() {
    Bytes bytes(60000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 8));
    return bytes;
}

TEST(InflateStoredBlocks, Cases) {
    const Bytes longData = Long();
    const Case cases[] = {
        {"LEN 0, final, declared 0", BitWriter().Stored(true, {}).Done(), 0, nullptr, ""},
        {"two blocks", BitWriter().Stored(false, FromText("abc")).Stored(true, FromText("de")).Done(), 5, nullptr,
         "abcde"},
        // The header bits of a stored block are followed by padding up to the byte.
        {"after a fixed block, mid-byte",
         BitWriter().Header(false, 1).FixedText("x").Fixed(256).Stored(true, FromText("yz")).Done(), 3, nullptr,
         "xyz"},
        // The fixed block makes room ahead of what it writes; the stored data fills that room,
        // then goes past it.
        {"after a fixed block, past the room it made",
         BitWriter().Header(false, 1).FixedText("x").Fixed(256).Stored(true, longData).Done(), 60001, nullptr,
         "x" + std::string(longData.begin(), longData.end())},
        {"header cut", BitWriter().Header(true, 0).Raw({0x02, 0x00, 0xFD}).Done(), 2, kStoredHeaderTruncated, ""},
        {"NLEN not the complement", BitWriter().Stored(true, FromText("ab"), 0xFFFD ^ 1).Done(), 2,
         kStoredInconsistent, ""},
        {"one byte more than declared", BitWriter().Stored(false, FromText("a")).Stored(true, FromText("bc")).Done(),
         2, kProducesMore, "a"},
        {"data cut", BitWriter().Header(true, 0).Raw({0x03, 0x00, 0xFC, 0xFF, 'a', 'b'}).Done(), 3,
         kStoredTruncated, ""},
    };
    for (const Case& c : cases) Check(c);
}

TEST(InflateFixedBlocks, Cases) {
    auto fixed = [](const std::string& text) { return BitWriter().Header(true, 1).FixedText(text); };
    const Case cases[] = {
        {"literals", fixed("abc").Fixed(256).Done(), 3, nullptr, "abc"},
        {"9-bit and 7-bit codes", fixed("\xF0\x90").Fixed(256).Done(), 2, nullptr, "\xF0\x90"},
        // Length 3 (257), distance 3 (symbol 2): exactly the output so far, from its first byte.
        {"distance equal to the output", fixed("abc").Fixed(257).FixedDistance(2).Fixed(256).Done(), 6, nullptr,
         "abcabc"},
        {"distance one past the output", fixed("abc").Fixed(257).FixedDistance(3).Fixed(256).Done(), 6,
         kMalformedData, "abc"},
        // Length 10 (264) at distance 1 repeats the one byte.
        {"overlapping copy", fixed("ab").Fixed(264).FixedDistance(0).Fixed(256).Done(), 12, nullptr,
         "abbbbbbbbbbb"},
        // Length 258 (285) at distance 2 (symbol 1).
        {"longest length", fixed("xy").Fixed(285).FixedDistance(1).Fixed(256).Done(), 260, nullptr,
         Repeat("xy", 130)},
        // Length 18 + 2 extra bits (symbol 270: 23..26, extra 2 gives 25), distance 5..6
        // (symbol 4, extra 1 gives 6).
        {"extra bits", fixed("abcdef").Fixed(270).Bits(2, 2).FixedDistance(4).Bits(1, 1).Fixed(256).Done(), 31,
         nullptr, "abcdefabcdefabcdefabcdefabcdefa"},
        {"symbol 286", fixed("a").Fixed(286).Done(), 10, kMalformedData, "a"},
        {"symbol 287", fixed("a").Fixed(287).Done(), 10, kMalformedData, "a"},
        {"distance symbol 30", fixed("a").Fixed(257).FixedDistance(30).Done(), 10, kMalformedData, "a"},
        {"distance symbol 31", fixed("a").Fixed(257).FixedDistance(31).Done(), 10, kMalformedData, "a"},
        {"a literal past the declared size", fixed("abc").Fixed(256).Done(), 2, kMalformedData, "ab"},
        {"a copy past the declared size", fixed("a").Fixed(258).FixedDistance(0).Fixed(256).Done(), 4,
         kMalformedData, "a"},
        {"a copy up to the declared size", fixed("a").Fixed(258).FixedDistance(0).Fixed(256).Done(), 5, nullptr,
         "aaaaa"},
        {"ends before its end-of-block code", fixed("abc").Done(), 3, kMalformedData, "abc"},
        {"end of block only, declared 1", fixed("").Fixed(256).Done(), 1, kDifferentAmount, ""},
    };
    for (const Case& c : cases) Check(c);
}

// A long fixed block, so that its faults happen inside the table-driven loop rather than
// in the last bytes the bit-by-bit decoder finishes.
TEST(InflateFixedBlocks, FaultsFarFromTheEndOfInput) {
    const std::string text(300, 'q');
    auto start = [&] { return BitWriter().Header(true, 1).FixedText(text); };
    const Bytes tail(16, 0xA5);  // bytes that keep the fast path running past the fault
    const Case cases[] = {
        {"symbol 286", start().Fixed(286).Raw(tail).Done(), 400, kMalformedData, text},
        {"distance symbol 30", start().Fixed(257).FixedDistance(30).Raw(tail).Done(), 400, kMalformedData, text},
        {"distance beyond the output", start().Fixed(285).FixedDistance(17).Bits(0, 7).Raw(tail).Done(),
         700, kMalformedData, text},
        // Literals are decoded in pairs: the bound must stop either of the two.
        {"literal past the declared size", start().FixedText("r").Raw(tail).Done(), 300, kMalformedData, text},
        {"literal past the declared size, one earlier", start().FixedText("r").Raw(tail).Done(), 299,
         kMalformedData, text.substr(1)},
        {"copy past the declared size", start().Fixed(257).FixedDistance(0).Raw(tail).Done(), 302, kMalformedData,
         text},
        {"copy up to the declared size", start().Fixed(257).FixedDistance(0).Fixed(256).Raw(tail).Done(), 303,
         nullptr, text + "qqq"},
    };
    for (const Case& c : cases) Check(c);
}

TEST(InflateOutput, NeverGrowsPastTheDeclaredSize) {
    // One literal, then copies of 258 bytes for ever: the fourth copy would pass 1000.
    BitWriter w;
    w.Header(true, 1).FixedText("z");
    for (int i = 0; i < 100; ++i) w.Fixed(285).FixedDistance(0);
    const Bytes stream = w.Done();
    std::vector<Decoder> decoders = TableBuilds();
    decoders.push_back(Decoder::BitByBit);
    for (Decoder decoder : decoders) {
        std::vector<uint8_t> output;
        std::string error;
        EXPECT_FALSE(InflateBlocks::Run(stream.data(), static_cast<uint32_t>(stream.size()), 1000, output, error,
                                        decoder));
        EXPECT_EQ(error, kMalformedData);
        EXPECT_EQ(output.size(), 1u + 3 * 258);
        EXPECT_EQ(output.capacity(), 1000u);
    }
}

TEST(InflateDynamicBlocks, DecodeWithTheirOwnCodes) {
    // Literals a (1 bit), b (2 bits), end of block and one length symbol (3 bits each);
    // one distance code. The code is complete.
    std::vector<uint8_t> literal(258, 0);
    literal['a'] = 1;
    literal['b'] = 2;
    literal[256] = 3;
    literal[257] = 3;
    const DynamicBlock block(literal, {1});
    BitWriter w;
    block.WriteHeader(w, true);
    for (char c : std::string("abba")) block.Literal(w, static_cast<uint8_t>(c));
    block.Literal(w, 257);
    block.Distance(w, 0);  // length 3, distance 1
    block.Literal(w, 256);
    Check({"small complete code", w.Done(), 7, nullptr, "abbaaaa"});
}

// A stream with codes of 1 to 15 bits for both codes, written with the data it must give.
// 'a' to 'm' take 1 to 13 bits; 'n', 'o', the end of block and length symbol 284 (227 to
// 258, 5 extra bits) take 15 bits: a complete code. Distances 0 to 12 take 1 to 13 bits;
// 28 and 29 (13 extra bits each) 15 bits.
struct LongCodeStream {
    const DynamicBlock block{[] {
                                 std::vector<uint8_t> literal(286, 0);
                                 for (int i = 0; i < 13; ++i) literal['a' + i] = static_cast<uint8_t>(i + 1);
                                 for (uint32_t symbol : {uint32_t{'n'}, uint32_t{'o'}, 256u, 284u}) {
                                     literal[symbol] = 15;
                                 }
                                 return literal;
                             }(),
                             [] {
                                 std::vector<uint8_t> distance(30, 0);
                                 for (int i = 0; i < 13; ++i) distance[i] = static_cast<uint8_t>(i + 1);
                                 distance[28] = 15;
                                 distance[29] = 15;
                                 return distance;
                             }()};
    BitWriter w;
    std::string expected;

    LongCodeStream() { block.WriteHeader(w, true); }
    void Text(const std::string& more) {
        for (char c : more) block.Literal(w, static_cast<uint8_t>(c));
        expected += more;
    }
    // Literals of 1 to 13 bits until the output holds size bytes.
    void TextUpTo(size_t size) {
        while (expected.size() < size) Text(std::string(1, "abcdefghijklm"[expected.size() * 7 % 13]));
    }
    // A copy of 227 + lengthExtra bytes (length symbol 284).
    void Copy(uint32_t lengthExtra, uint32_t distanceSymbol, uint32_t distanceBase, uint32_t extraBits,
              uint32_t distanceExtra) {
        block.Literal(w, 284);
        w.Bits(lengthExtra, 5);
        block.Distance(w, distanceSymbol);
        w.Bits(distanceExtra, extraBits);
        const size_t from = expected.size() - (distanceBase + distanceExtra);
        for (uint32_t i = 0; i < 227 + lengthExtra; ++i) expected += expected[from + i];
    }
    void CheckEnd(const char* name) {
        block.Literal(w, 256);
        Check({name, w.Done(), static_cast<uint32_t>(expected.size()), nullptr, expected});
    }
};

// Codes of up to 15 bits reach the second-level tables of both codes.
TEST(InflateDynamicBlocks, LongestCodes) {
    LongCodeStream s;
    s.Text("onmlkjihgfedcba");
    s.Copy(0, 0, 1, 0, 0);  // 227 bytes at distance 1
    s.TextUpTo(24577 + 300);
    s.Copy(1, 29, 24577, 13, 2);  // the longest distance code
    s.Copy(31, 28, 16385, 13, 8191);
    s.Copy(5, 12, 65, 5, 3);
    s.Text("no");
    s.CheckEnd("codes of 1 to 15 bits");
}

// The most bits a round of the fast loop can take between refills: up to three literals
// of 10 to 13 bits (either side of the root table's width), then a length and a distance
// of 15-bit codes with all their extra bits, far from both ends of the stream.
TEST(InflateDynamicBlocks, WidestRounds) {
    LongCodeStream s;
    s.TextUpTo(32768);
    for (uint32_t i = 0; i < 240; ++i) {
        s.Text(std::string(i % 4, "jkm"[i % 3]));
        s.Copy(31 - i % 3, 29, 24577, 13, 8191 - i % 5);
    }
    s.Text("no");
    s.CheckEnd("the widest rounds");
}

TEST(InflateDynamicBlocks, Cases) {
    std::vector<uint8_t> literal(257, 0);
    literal['x'] = 1;
    literal[256] = 1;
    const DynamicBlock plain(literal, {1});

    auto header = [](uint32_t literalCount, uint32_t distanceCount, const std::vector<uint8_t>& codeLengths,
                     const std::vector<std::pair<uint32_t, uint32_t>>& run) {
        BitWriter w;
        DynamicBlock::WriteHeader(w, true, literalCount, distanceCount, codeLengths, run);
        return w;
    };
    // Code-length code: 0, 1, 2, 16, 17 and 18 get 3 bits; 3 to 15 none.
    std::vector<uint8_t> runCodes(19, 0);
    for (int s : {0, 1, 2, 16, 17, 18}) runCodes[s] = 3;
    // x and end of block 1 bit, the rest zero, one distance code: 120 zeros, 1, 135 zeros, 1, 1.
    const std::vector<std::pair<uint32_t, uint32_t>> goodRun = {
        {18, 120 - 11}, {1, 0}, {18, 135 - 11}, {1, 0}, {1, 0}};

    auto withSymbols = [&](BitWriter w, const std::string& text) {
        // 'x' is code 0, end of block code 1 (both 1 bit).
        for (size_t i = 0; i < text.size(); ++i) w.Code(0, 1);
        return w.Code(1, 1).Done();
    };

    std::vector<uint8_t> noEnd = literal;
    noEnd[256] = 0;
    noEnd['y'] = 1;
    std::vector<uint8_t> overSubscribed = literal;
    overSubscribed['y'] = 1;
    std::vector<uint8_t> incomplete = literal;
    incomplete['x'] = 2;  // end of block is 0, x is 10, and 11 starts no code
    incomplete[256] = 1;
    const DynamicBlock incompleteBlock(incomplete, {1});
    const DynamicBlock noDistances(literal, {0});
    std::vector<uint8_t> withLength = literal;
    withLength.push_back(2);  // length symbol 257
    withLength['x'] = 2;
    const DynamicBlock lengthNoDistance(withLength, {0});

    auto write = [](const DynamicBlock& block, const std::vector<uint32_t>& symbols,
                    std::vector<uint32_t> distances = {}) {
        BitWriter w;
        block.WriteHeader(w, true);
        for (uint32_t s : symbols) {
            block.Literal(w, s);
            if (s > 256 && !distances.empty()) {
                block.Distance(w, distances.front());
                distances.erase(distances.begin());
            }
        }
        return w;
    };

    const Case cases[] = {
        {"lengths sent one by one", write(plain, {'x', 'x', 256}).Done(), 2, nullptr, "xx"},
        {"lengths sent in runs", withSymbols(header(257, 1, runCodes, goodRun), "xxx"), 3, nullptr, "xxx"},
        // x and end of block 2 bits (00 and 01); the last literal length is repeated as
        // the three distance lengths.
        {"a repeat crossing into the distance lengths",
         header(257, 3, runCodes, {{18, 120 - 11}, {2, 0}, {18, 135 - 11}, {2, 0}, {16, 0}})
             .Code(0, 2)
             .Code(0, 2)
             .Code(1, 2)
             .Done(),
         2, nullptr, "xx"},
        {"a run starting with 16", header(257, 1, runCodes, {{16, 0}}).Done(), 0, kMalformedTables, ""},
        {"a repeat past the last length",
         header(257, 1, runCodes, {{18, 120 - 11}, {1, 0}, {18, 135 - 11}, {1, 0}, {17, 0}}).Done(), 0,
         kMalformedTables, ""},
        {"31 distance codes", header(257, 31, runCodes, {}).Done(), 0, kMalformedTables, ""},
        {"end of block without a code", write(DynamicBlock(noEnd, {1}), {'y'}).Done(), 1, kMalformedTables, ""},
        {"over-subscribed literal code", write(DynamicBlock(overSubscribed, {1}), {}).Done(), 0, kMalformedTables,
         ""},
        {"over-subscribed code-length code",
         header(257, 1, std::vector<uint8_t>(19, 1), {}).Done(), 0, kMalformedTables, ""},
        {"header cut", [&] {
             Bytes b = write(plain, {256}).Done();
             b.resize(10);
             return b;
         }(), 0, kMalformedTables, ""},
        {"incomplete code, used codes", write(incompleteBlock, {'x', 'x', 256}).Done(), 2, nullptr, "xx"},
        {"incomplete code, unused bits", write(incompleteBlock, {'x'}).Code(0b11, 2).Code(0, 15).Done(), 5,
         kMalformedData, "x"},
        {"no distance codes, literals only", write(noDistances, {'x', 256}).Done(), 1, nullptr, "x"},
        {"no distance codes, a length", write(lengthNoDistance, {'x', 257}).Code(0, 15).Done(), 5, kMalformedData,
         "x"},
        {"length symbol 286 with a code",
         [] {
             std::vector<uint8_t> l(287, 0);
             l['x'] = 1;
             l[256] = 2;
             l[286] = 2;
             const DynamicBlock b(l, {1});
             BitWriter w;
             b.WriteHeader(w, true);
             b.Literal(w, 'x');
             b.Literal(w, 286);
             b.Distance(w, 0);
             return w.Done();
         }(),
         4, kMalformedData, "x"},
    };
    for (const Case& c : cases) Check(c);
}

}  // namespace
