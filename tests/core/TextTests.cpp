// Archive-name normalisation and the UTF-8 / UTF-16 conversions.
#include <gtest/gtest.h>

#include "core/Text.h"

namespace {

TEST(NormaliseArchivePath, Cases) {
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"files/a.txt", "files/a.txt"},
        {"files\\sub\\a.txt", "files/sub/a.txt"},
        {"./files/a.txt", "files/a.txt"},
        {"././files/a.txt", "files/a.txt"},
        {"./", ""},
        {".", "."},
        {".\\files\\a.txt", "files/a.txt"},
        {".\\.\\a", "a"},
        {"../a", "../a"},
        {"a/./b", "a/./b"},
        {"", ""},
        {"./.", "."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::NormaliseArchivePath(c.name), c.expected) << "for '" << c.name << "'";
    }
}

TEST(TextConversion, RoundTripsAcrossPlanes) {
    const std::string utf8 = "Morvanth \xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAE";
    const std::u16string wide = Text::WideFromUtf8(utf8);
    EXPECT_EQ(wide, u"Morvanth \u00E9t\u00E9 \u65E5\u672C \U0001F3AE");
    EXPECT_EQ(Text::Utf8FromWide(wide), utf8);
}

TEST(TextConversion, EmptyStaysEmpty) {
    EXPECT_EQ(Text::Utf8FromWide(u""), "");
    EXPECT_EQ(Text::WideFromUtf8(""), u"");
}

TEST(TextConversion, InvalidInputBecomesReplacementCharacters) {
    const char16_t loneHigh[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(Text::Utf8FromWide(loneHigh), "a\xEF\xBF\xBD" "b");
    const char16_t loneLow[] = {0xDC00, 0};
    EXPECT_EQ(Text::Utf8FromWide(loneLow), "\xEF\xBF\xBD");

    EXPECT_EQ(Text::WideFromUtf8("a\xFF" "b"), u"a\uFFFDb");
    // A sequence cut short loses only its own bytes.
    EXPECT_EQ(Text::WideFromUtf8("\xE6\x97" "b"), u"\uFFFDb");
    // Overlong and surrogate encodings are not characters.
    EXPECT_EQ(Text::WideFromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");
    EXPECT_EQ(Text::WideFromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");
}

}  // namespace
