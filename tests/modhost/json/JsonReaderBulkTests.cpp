// The JSON reader on large inputs and at its fast paths' edges: objects of thousands of
// members (order, lookup and the earliest repeated key), strings whose quote or escape falls
// at every offset around a 16-byte block, and numbers read inside documents, bit for bit
// against strtod, around each shortcut the conversion takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "modhost/json/JsonReader.h"

namespace {

std::string Outcome(const std::string& text) {
    JsonValue value;
    std::string error;
    return JsonReader::ParseDocument(text, value, error) ? "ok" : error;
}

std::string Key(const char* format, int n) {
    char key[64];
    std::snprintf(key, sizeof key, format, n);
    return key;
}

// {"<key>":<index>, ...} in the given order.
std::string ObjectOf(const std::vector<std::string>& keys) {
    std::string text = "{";
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i != 0) text += ", ";
        text += "\"" + keys[i] + "\":" + std::to_string(i);
    }
    return text + "}";
}

// Keys of every kind the ordering meets: short ones, long ones (kept outside the node), and
// families that share their first eight bytes or more, shuffled.
std::vector<std::string> ManyKeys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) {
        switch (i % 4) {
        case 0: keys.push_back(Key("k%d", i)); break;
        case 1: keys.push_back(Key("member-key-%05d", i)); break;   // 16 bytes, same 11
        case 2: keys.push_back(Key("abcdefgh%d", i)); break;        // same first 8
        default: keys.push_back(Key("settings.display.%d", i)); break;
        }
    }
    std::shuffle(keys.begin(), keys.end(), std::mt19937(29));
    return keys;
}

TEST(JsonReaderLargeObjects, MembersSortedAndFound) {
    for (const int count : {17, 300, 5000}) {
        const std::vector<std::string> keys = ManyKeys(count);
        JsonValue value;
        std::string error;
        ASSERT_TRUE(JsonReader::ParseDocument(ObjectOf(keys), value, error)) << error;
        ASSERT_EQ(value.Members().size(), keys.size());
        for (size_t i = 1; i < keys.size(); ++i) {
            ASSERT_LT(value.Members()[i - 1].key.Text(), value.Members()[i].key.Text()) << i;
        }
        for (size_t i = 0; i < keys.size(); ++i) {
            const JsonValue* found = value.Find(keys[i]);
            ASSERT_NE(found, nullptr) << keys[i];
            EXPECT_EQ(found->Number(), static_cast<double>(i)) << keys[i];
        }
    }
}

TEST(JsonReaderLargeObjects, EarliestRepeatIsReported) {
    // The offset just past the n-th occurrence of "<key>" in text.
    const auto after = [](const std::string& text, const std::string& key, int n) {
        size_t at = 0;
        for (int i = 0; i <= n; ++i) at = text.find("\"" + key + "\"", i == 0 ? 0 : at + 1);
        return "duplicate object key at byte " + std::to_string(at + key.size() + 2);
    };
    for (const int count : {4, 16, 17, 5000}) {
        std::vector<std::string> keys = ManyKeys(count);
        // A repeat of the first key as the very last member.
        std::vector<std::string> last = keys;
        last.push_back(keys.front());
        const std::string lastText = ObjectOf(last);
        EXPECT_EQ(Outcome(lastText), after(lastText, keys.front(), 1)) << count;

        // Two repeats: the one the document reaches first is reported, even when its key
        // sorts after the other's.
        std::vector<std::string> two = keys;
        std::string high = keys[0], low = keys[1];
        if (high < low) std::swap(high, low);
        two.push_back(high);
        two.push_back(low);
        const std::string twoText = ObjectOf(two);
        EXPECT_EQ(Outcome(twoText), after(twoText, high, 1)) << count;

        // Keys equal in their first eight bytes, or one a prefix of the other, are no repeat.
        std::vector<std::string> near = keys;
        near.push_back("abcdefgh");
        near.push_back("abcdefgh\\u0000");
        near.push_back("member-key-");
        EXPECT_EQ(Outcome(ObjectOf(near)), "ok") << count;
    }
}

TEST(JsonReaderStrings, QuoteAndEscapeAtEveryOffset) {
    for (size_t n = 0; n < 40; ++n) {
        const std::string plain(n, 'a');
        JsonValue value;
        std::string error;
        // The closing quote at offset n of the text, with and without bytes after it.
        for (const std::string& tail : {std::string(), std::string(20, ' ')}) {
            ASSERT_TRUE(JsonReader::ParseDocument("\"" + plain + "\"" + tail, value, error)) << n;
            EXPECT_EQ(value.Text(), plain) << n;
        }
        // An escape at offset n, and plain bytes after it up to and past the next block.
        const std::string rest(45 - n, 'b');
        ASSERT_TRUE(JsonReader::ParseDocument("\"" + plain + "\\n" + rest + "\"", value, error));
        EXPECT_EQ(value.Text(), plain + "\n" + rest) << n;
        ASSERT_TRUE(JsonReader::ParseDocument("\"" + plain + "\\u00e9\\\\" + plain + "\"", value,
                                              error));
        EXPECT_EQ(value.Text(), plain + "\xC3\xA9\\" + plain) << n;

        EXPECT_EQ(Outcome("\"" + plain), "unterminated string at byte " + std::to_string(n + 1));
        EXPECT_EQ(Outcome("\"\\t" + plain),
                  "unterminated string at byte " + std::to_string(n + 3));
    }
}

uint64_t BitsOf(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

// Each text read as one element of an array, against strtod; the first few mismatches.
void ExpectReadAsStrtod(const std::vector<std::string>& texts) {
    std::string document = "[";
    for (size_t i = 0; i < texts.size(); ++i) document += (i ? "," : "") + texts[i];
    document += "]";
    JsonValue value;
    std::string error;
    ASSERT_TRUE(JsonReader::ParseDocument(document, value, error)) << error;
    ASSERT_EQ(value.Elements().size(), texts.size());
    int mismatches = 0;
    for (size_t i = 0; i < texts.size() && mismatches < 5; ++i) {
        const double read = value.Elements()[i].Number();
        const double expected = std::strtod(texts[i].c_str(), nullptr);
        if (BitsOf(read) != BitsOf(expected)) {
            ++mismatches;
            ADD_FAILURE() << texts[i] << ": read " << read << ", strtod " << expected;
        }
    }
}

TEST(JsonReaderNumbers, EdgesMatchStrtod) {
    ExpectReadAsStrtod({
        "0", "-0", "-0.0", "0e5", "-0e-5", "0.000", "1", "-1", "9007199254740991",
        "9007199254740992", "-9007199254740993", "9007199254740995", "9999999999999999999",
        "10000000000000000000", "18446744073709551615", "18446744073709551616",
        // Exact quotients and ties between two doubles, read with a fraction.
        "0.5", "0.25", "-12.5", "1.125", "4503599627370496.5", "4503599627370497.5",
        "2251799813685248.25", "2251799813685248.75", "0.1", "0.3", "-123.45", "1e-27",
        "1e-28", "9999999999999999999e-27", "1e27", "1e28", "9999999999999999999e27",
        // The limits of the doubles, subnormals and past them.
        "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
        "2.2250738585072014e-308", "2.2250738585072011e-308", "4.9406564584124654e-324",
        "2.4703282292062327e-324", "2.4703282292062328e-324", "-5e-324", "1e-400", "-1e400",
        "1e00005", "1e-00005", "1E+0000000000000000000000000000308", "12345678901234567890e-10",
        "0.00000000000000000000000000000000000000000000000001",
        // Exponents too long for a 64-bit word, which would wrap to its most negative value.
        "1e-9223372036854775808", "1e9223372036854775808", "1e-18446744073709551617",
    });
}

TEST(JsonReaderNumbers, SeededSweepMatchesStrtod) {
    std::mt19937_64 random(1229);
    std::vector<std::string> texts;
    char buffer[96];
    // A double of random bits under mask, printed with format at a precision from least to
    // least + 24.
    const auto printed = [&](uint64_t mask, const char* format, int least) {
        const uint64_t bits = random() & mask;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        std::snprintf(buffer, sizeof buffer, format, least + static_cast<int>(random() % 25), d);
        return std::string(buffer);
    };
    for (int i = 0; i < 12000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        switch (i % 6) {
        case 0: {  // up to 19 digits, the point anywhere, exponents the shortcuts take
            std::string digits = std::to_string(random() >> (random() % 64));
            const size_t point = random() % (digits.size() + 1);
            if (point > 0 && point < digits.size()) digits.insert(digits.size() - point, ".");
            if (digits[0] == '.') digits.insert(0, "0");
            text += digits;
            if (random() % 2) text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
            break;
        }
        case 1: {  // an odd 54-bit integer over a small power of two: exactly halfway
            const uint64_t odd = ((random() >> 10) | (1ULL << 53)) | 1;
            const int places = 1 + static_cast<int>(random() % 3);
            uint64_t digits = odd;
            for (int k = 0; k < places; ++k) digits *= 5;
            std::string whole = std::to_string(digits);
            whole.insert(whole.size() - static_cast<size_t>(places), ".");
            text += whole;
            break;
        }
        case 2:  // a random double, printed to a random precision
            text += printed(0x7FEFFFFFFFFFFFFFULL, "%.*e", 0);
            break;
        case 3:  // subnormals
            text += printed(0x000FFFFFFFFFFFFFULL, "%.*g", 1);
            break;
        case 4: {  // long mantissas
            const int count = 18 + static_cast<int>(random() % 200);
            text += static_cast<char>('1' + random() % 9);
            for (int k = 0; k < count; ++k) text += static_cast<char>('0' + random() % 10);
            if (random() % 2) {
                text.insert(text.size() - 1 - static_cast<size_t>(random() % count), ".");
            }
            text += "e" + std::to_string(static_cast<int>(random() % 700) - 450);
            break;
        }
        default: {  // exponents at and past the doubles' reach
            std::snprintf(buffer, sizeof buffer, "%llue%d",
                          static_cast<unsigned long long>(random() >> (random() % 64)),
                          static_cast<int>(random() % 760) - 380);
            text += buffer;
            break;
        }
        }
        texts.push_back(text);
    }
    ExpectReadAsStrtod(texts);
}

}  // namespace
