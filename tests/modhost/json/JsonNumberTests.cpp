// Number conversion against the C library's strtod in the "C" locale (the state every test
// program starts in): hard cases, a seeded sweep of many shapes, what is consumed, and
// independence from a locale with a decimal comma.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "modhost/json/JsonNumber.h"
#include "modhost/json/JsonReader.h"

namespace {

uint64_t BitsOf(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

// Empty when the conversion consumes the whole text and matches strtod bit for bit.
std::string CompareWithStrtod(const std::string& text) {
    double value = 0.0;
    const size_t used = JsonNumber::Convert(text.data(), text.size(), value);
    const double expected = std::strtod(text.c_str(), nullptr);
    if (used == text.size() && BitsOf(value) == BitsOf(expected)) return std::string();
    char report[160];
    std::snprintf(report, sizeof report, "consumed %zu of %zu, gave %a, strtod %a", used,
                  text.size(), value, expected);
    return text.substr(0, 60) + ": " + report;
}

TEST(JsonNumber, HardCasesMatchStrtod) {
    const std::string cases[] = {
        "0", "-0", "0.0", "-0.0e-5", "0e999999999999999999999", "1", "-1", "0.1", "0.3",
        "123.456", "1e23", "8.98846567431158e307",
        // Integers around 2^53 and 2^64.
        "9007199254740992", "9007199254740993", "9007199254740995", "9007199254740992.5",
        "18446744073709551615", "18446744073709551616", "18446744073709551617",
        // Ties to even just above 1: exactly halfway, and a hair either side.
        "1.00000000000000011102230246251565404236316680908203125",
        "1.00000000000000011102230246251565404236316680908203124",
        "1.00000000000000011102230246251565404236316680908203126",
        "1.0000000000000002220446049250313080847263336181640625",
        // Cases the x87 unit rounds twice when a product or quotient is done in doubles.
        "560232491724e14", "4151156963867775e22", "13327160003e20", "1016002465000e17",
        "2702534215621268e7",
        // The largest double, the halfway point above it, and just past.
        "1.7976931348623157e308", "1.7976931348623158e308", "1.797693134862315807e308",
        "1.7976931348623159e308", "-1.7976931348623159e308",
        "179769313486231580793728971405301e276", "179769313486231580793728971405302e276",
        // Normal and subnormal boundaries, the smallest subnormal and half of it.
        "2.2250738585072014e-308", "2.2250738585072011e-308", "2.2250738585072012e-308",
        "4.9406564584124654e-324", "5e-324", "3e-324", "2.4703282292062327e-324",
        "2.4703282292062328e-324", "-2.4703282292062328e-324", "1e-324", "7.4e-324",
        "2.47032822920623272088284396434110686182529901307162382212792841250337753635104375932649918180817996189898282347722858865463328355177969898199387398005390939063150356595155702263922908583924491051844359318028499365361525003193704576782492193656236698636584807570015857692699037063119282795585513329278343384093519780155312465972635795746227664652728272200563740064854999770965994704540208281662262378573934507363390079677619305775067401763246736009689513405355374585166611342237666786041621596804619144672918403005300575308490487653917113865916462395249126236538818796362393732804238910186723484976682350898633885879256283027559956575244555072551893136908362547791869486679949683240497058210285131854513962138377228261454376934125320985913276672363281255e-324",
        // Many digits, long runs of zeros, huge and tiny exponents.
        "123456789012345678901234567890123456789012345678901234567890e-40",
        "0.000000000000000000000000000000000000000000000000000000000000001234567",
        "100000000000000000000000000000000000000000000000000000000000000000000000e-50",
        "1e308", "1e309", "1e-307", "1e-400", "-1e400", "1e1000000000000000000000",
        "1e-1000000000000000000000", "1.5E+2", "1.5e-0", "4.35", "0.000001", "1e-7",
    };
    for (const std::string& c : cases) EXPECT_EQ(CompareWithStrtod(c), "");

    // More digits than any rounding needs, with the deciding digit far out.
    std::string longHalf = "1.00000000000000011102230246251565404236316680908203125";
    EXPECT_EQ(CompareWithStrtod(longHalf + std::string(2000, '0')), "");
    EXPECT_EQ(CompareWithStrtod(longHalf + std::string(2000, '0') + "1"), "");
    EXPECT_EQ(CompareWithStrtod("0." + std::string(330, '0') + "25e10"), "");
    EXPECT_EQ(CompareWithStrtod(std::string(1200, '9') + "e-900"), "");
}

TEST(JsonNumber, SeededSweepMatchesStrtod) {
    std::mt19937_64 random(20261216);
    int mismatches = 0;
    for (int i = 0; i < 20000 && mismatches < 5; ++i) {
        std::string text = random() % 2 ? "-" : "";
        char buffer[96];
        switch (i % 5) {
        case 0: {  // up to 19 digits, modest exponents: the 64-bit paths
            const unsigned long long digits = random() >> (random() % 64);
            std::snprintf(buffer, sizeof buffer, "%llue%d", digits,
                          static_cast<int>(random() % 61) - 30);
            text += buffer;
            break;
        }
        case 1: {  // any exponent a double can reach
            const unsigned long long digits = random() >> (random() % 64);
            std::snprintf(buffer, sizeof buffer, "%llue%d", digits,
                          static_cast<int>(random() % 700) - 360);
            text += buffer;
            break;
        }
        case 2: {  // a random double printed to a random precision: near halfway points
            const uint64_t bits = random() & 0x7FEFFFFFFFFFFFFFULL;
            double d;
            std::memcpy(&d, &bits, sizeof d);
            std::snprintf(buffer, sizeof buffer, "%.*e", static_cast<int>(random() % 25), d);
            text += buffer;
            break;
        }
        case 3: {  // long digit strings
            const int count = 1 + static_cast<int>(random() % 900);
            text += static_cast<char>('1' + random() % 9);
            for (int k = 0; k < count; ++k) text += static_cast<char>('0' + random() % 10);
            text += "e" + std::to_string(static_cast<int>(random() % 1400) - 1100);
            break;
        }
        default: {  // plain decimals as documents write them
            std::snprintf(buffer, sizeof buffer, "%llu.%llu",
                          static_cast<unsigned long long>(random() % 100000),
                          static_cast<unsigned long long>(random() >> (random() % 64)));
            text += buffer;
            break;
        }
        }
        const std::string report = CompareWithStrtod(text);
        if (!report.empty()) {
            ++mismatches;
            ADD_FAILURE() << report;
        }
    }
}

TEST(JsonNumber, ConsumesTheLongestNumberPrefix) {
    const struct {
        const char* text;
        size_t used;
        double value;
    } cases[] = {
        {"1.5x", 3, 1.5},   {"1.", 1, 1.0},    {"1.e3", 1, 1.0},  {"2e", 1, 2.0},
        {"2e+", 1, 2.0},    {"2E-x", 1, 2.0},  {"007", 3, 7.0},   {"-3,", 2, -3.0},
        {"1e2.5", 3, 100.0}, {"12 34", 2, 12.0},
    };
    for (const auto& c : cases) {
        double value = 0.0;
        EXPECT_EQ(JsonNumber::Convert(c.text, std::strlen(c.text), value), c.used) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // Nothing that starts a number: nothing consumed, the value left alone.
    for (const char* text : {"", "-", "-.5", ".5", "+1", "x1", "e5"}) {
        double value = 42.0;
        EXPECT_EQ(JsonNumber::Convert(text, std::strlen(text), value), 0u) << text;
        EXPECT_EQ(value, 42.0) << text;
    }
    // The length bounds the read even when more digits follow in memory.
    double value = 0.0;
    EXPECT_EQ(JsonNumber::Convert("12345", 3, value), 3u);
    EXPECT_EQ(value, 123.0);
}

// The game may set a locale whose decimal separator is a comma; numbers must not change.
TEST(JsonNumber, DecimalCommaLocaleChangesNothing) {
#ifdef VESTREL_JSON_LOCALES
    // The build compiles de_DE here; glibc reads LOCPATH at each setlocale.
    setenv("LOCPATH", VESTREL_JSON_LOCALES, 1);
#endif
    const char* const names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                                 "ru_RU.UTF-8", "de_DE",      "fr_FR"};
    const char* chosen = nullptr;
    for (const char* name : names) {
        if (std::setlocale(LC_ALL, name) != nullptr &&
            std::localeconv()->decimal_point[0] == ',') {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr) {
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    double value = 0.0;
    const size_t used = JsonNumber::Convert("2.5e-1", 6, value);
    JsonValue tree;
    std::string error;
    const bool parsed = JsonReader::ParseDocument("[0.5, 1.25]", tree, error);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(used, 6u) << chosen;
    EXPECT_EQ(value, 0.25) << chosen;
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(tree.Elements()[0].Number(), 0.5);
    EXPECT_EQ(tree.Elements()[1].Number(), 1.25);
}

}  // namespace
