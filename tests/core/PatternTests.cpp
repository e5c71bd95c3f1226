// Signature text parsing and the search: what a text becomes or why it is refused, and a
// search that finds exactly what a plain byte loop finds, in the same order, up to two.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/game/Pattern.h"

namespace {

constexpr const char* kEmpty = "the pattern is empty";
constexpr const char* kNotAByte =
    "the pattern contains something that is neither a byte nor a wildcard";
constexpr const char* kWildcardFirst =
    "the pattern starts with a wildcard, which makes matches ambiguous";

Pattern Parsed(const char* text) {
    Pattern pattern;
    std::string reason;
    EXPECT_TRUE(pattern.Parse(text, reason)) << text << ": " << reason;
    return pattern;
}

TEST(PatternParse, ReadsBytesAndWildcards) {
    struct Case {
        const char* text;
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> mask;
    };
    const Case cases[] = {
        {"8B 44 24 ?? 90", {0x8B, 0x44, 0x24, 0x00, 0x90}, {0xFF, 0xFF, 0xFF, 0x00, 0xFF}},
        {"8b4424??90", {0x8B, 0x44, 0x24, 0x00, 0x90}, {0xFF, 0xFF, 0xFF, 0x00, 0xFF}},
        {"55", {0x55}, {0xFF}},
        {"  C3  ", {0xC3}, {0xFF}},
        {"E8 ? ? 90", {0xE8, 0, 0, 0x90}, {0xFF, 0, 0, 0xFF}},
        // Two question marks make one wildcard, a third starts the next.
        {"E8 ??? 90", {0xE8, 0, 0, 0x90}, {0xFF, 0, 0, 0xFF}},
        {"aF Fa 0f", {0xAF, 0xFA, 0x0F}, {0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        Pattern pattern;
        std::string reason = "left over";
        ASSERT_TRUE(pattern.Parse(c.text, reason)) << c.text << ": " << reason;
        EXPECT_EQ(reason, "") << c.text;
        EXPECT_EQ(pattern.Bytes(), c.bytes) << c.text;
        EXPECT_EQ(pattern.Mask(), c.mask) << c.text;
        EXPECT_EQ(pattern.Length(), c.bytes.size()) << c.text;
    }
}

TEST(PatternParse, RefusesTextsWithTheirReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {nullptr, kEmpty},
        {"", kEmpty},
        {"    ", kEmpty},
        {"?? 8B", kWildcardFirst},
        {"? 8B", kWildcardFirst},
        {"??", kWildcardFirst},
        {"5", kNotAByte},
        {"8B 5", kNotAByte},
        // A byte and a wildcard are read before the lone digit fails.
        {"8B?5", kNotAByte},
        {"8B 4 4", kNotAByte},
        {"8G", kNotAByte},
        {"8B,44", kNotAByte},
        {"8B\t44", kNotAByte},
        {"0x8B", kNotAByte},
        // Read from the left: the malformed byte is met before the wildcard rule applies.
        {"?? 8G", kNotAByte},
    };
    for (const Case& c : cases) {
        Pattern pattern = Parsed("90 90");
        std::string reason = "left over";
        EXPECT_FALSE(pattern.Parse(c.text, reason)) << (c.text ? c.text : "null");
        EXPECT_EQ(reason, c.reason) << (c.text ? c.text : "null");
        // A refused text leaves nothing to search with.
        const uint8_t code[] = {0x90, 0x90, 0x90};
        std::vector<const uint8_t*> matches;
        EXPECT_EQ(pattern.Scan({code, sizeof code}, matches), 0u);
    }
}

// The search as the plain loop does it: every offset, every byte under its mask.
std::vector<const uint8_t*> PlainScan(const Pattern& pattern, const uint8_t* start, size_t size) {
    std::vector<const uint8_t*> matches;
    const size_t length = pattern.Length();
    if (start == nullptr || length == 0 || length > size) return matches;
    for (size_t offset = 0; offset + length <= size && matches.size() < 2; ++offset) {
        bool all = true;
        for (size_t i = 0; i < length && all; ++i) {
            all = (start[offset + i] & pattern.Mask()[i]) == pattern.Bytes()[i];
        }
        if (all) matches.push_back(start + offset);
    }
    return matches;
}

TEST(PatternScan, FindsUpToTwoMatchesInAddressOrder) {
    // Three matches; wildcards stand over bytes that are not zero.
    const uint8_t code[] = {0x55, 0x8B, 0xEC, 0x55, 0x8B, 0x11, 0x90,
                            0x55, 0x8B, 0x22, 0x55, 0x8B, 0x33};
    const Pattern pattern = Parsed("55 8B ??");
    std::vector<const uint8_t*> matches = {code};  // emptied first
    EXPECT_EQ(pattern.Scan({code, sizeof code}, matches), 2u);
    EXPECT_EQ(matches, (std::vector<const uint8_t*>{code + 0, code + 3}));

    // Starting past the first two, the third and the one ending at the last byte remain.
    EXPECT_EQ(pattern.Scan({code + 4, sizeof code - 4}, matches), 2u);
    EXPECT_EQ(matches, (std::vector<const uint8_t*>{code + 7, code + 10}));

    // A match that would run past the end of the range is none.
    EXPECT_EQ(pattern.Scan({code + 4, sizeof code - 5}, matches), 1u);
    EXPECT_EQ(matches, (std::vector<const uint8_t*>{code + 7}));
}

TEST(PatternScan, FindsNothingWhereThereIsNothingToSearch) {
    const uint8_t code[] = {0x55, 0x8B, 0xEC};
    const Pattern pattern = Parsed("55 8B EC");
    const Pattern unparsed;
    std::vector<const uint8_t*> matches = {code};
    EXPECT_EQ(pattern.Scan({nullptr, sizeof code}, matches), 0u);
    EXPECT_TRUE(matches.empty());
    EXPECT_EQ(pattern.Scan({code, 2}, matches), 0u);   // longer than the range
    EXPECT_EQ(pattern.Scan({code, 0}, matches), 0u);
    EXPECT_EQ(unparsed.Scan({code, sizeof code}, matches), 0u);
    EXPECT_EQ(pattern.Scan({code, sizeof code}, matches), 1u);  // exactly the range
}

TEST(PatternScan, MatchesAtComparesEveryByteUnderItsMask) {
    const uint8_t code[] = {0x8B, 0x44, 0x24, 0x7F, 0x90};
    EXPECT_TRUE(Parsed("8B 44 24 ?? 90").MatchesAt(code));
    EXPECT_FALSE(Parsed("8B 44 24 ?? 91").MatchesAt(code));
    EXPECT_FALSE(Parsed("8C 44").MatchesAt(code));
    EXPECT_FALSE(Pattern().MatchesAt(code));
}

// Random code over a small alphabet, so that first bytes, near misses and overlapping
// matches are common, against random patterns cut from it or made up. Rare bytes in it put
// the search's starting byte anywhere in the pattern, also at the range's edges.
TEST(PatternScan, AgreesWithThePlainLoopOnRandomCode) {
    std::mt19937 random(20261216);
    const uint8_t alphabet[] = {0x55, 0x8B, 0x8B, 0x83, 0xEC, 0x00, 0xFF, 0x56, 0x29, 0xA1};
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> code(1 + random() % 300);
        for (uint8_t& byte : code) byte = alphabet[random() % sizeof alphabet];
        const size_t length = 1 + random() % 6;
        std::string text;
        const size_t from = random() % code.size();
        for (size_t i = 0; i < length; ++i) {
            char token[4];
            const uint8_t byte = from + i < code.size() && random() % 4 != 0
                                     ? code[from + i]
                                     : alphabet[random() % sizeof alphabet];
            std::snprintf(token, sizeof token, "%02X ", byte);
            text += i != 0 && random() % 3 == 0 ? std::string("?? ") : std::string(token);
        }
        const Pattern pattern = Parsed(text.c_str());
        // Searched from an odd start as well, where memchr's aligned loads begin unaligned.
        for (size_t skip : {size_t{0}, size_t{1}}) {
            if (skip >= code.size()) continue;
            std::vector<const uint8_t*> matches;
            const size_t count =
                pattern.Scan({code.data() + skip, code.size() - skip}, matches);
            const auto expected = PlainScan(pattern, code.data() + skip, code.size() - skip);
            ASSERT_EQ(matches, expected) << text << " in " << code.size() << " bytes";
            ASSERT_EQ(count, expected.size());
        }
    }
}

}  // namespace
