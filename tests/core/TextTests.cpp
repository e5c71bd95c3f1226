// Archive-name normalisation, the UTF-8 / UTF-16 conversions, the byte-order mark and the
// log's safe form of a text.
#include <gtest/gtest.h>

#include "core/text/Text.h"

namespace {

// The tests run tables of input and expected output through the Text functions, mostly with exact
// bytes, because the interesting cases are malformed sequences that cannot be typed as readable
// text. This helper wraps the buffer-filling Text::ForLog so that its cases can compare strings:
// it supplies the buffer, checks the terminator and returns just the bytes written.
std::string ForLog(const std::string& text, size_t limit) {
    // The limit does not count the terminator, hence one byte more. Filling with '#' means a zero
    // found at the end was put there by the call and not by the buffer's initial state.
    std::string out(limit + 1, '#');
    const size_t written = Text::ForLog(text.data(), text.size(), &out[0], limit);
    EXPECT_EQ(out[written], '\0');
    out.resize(written);
    return out;
}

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
    // The last character, U+1F3AE, lies outside the basic plane: four bytes in UTF-8 and the
    // surrogate pair D83C DFAE in UTF-16, so both directions must handle pairs.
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
    // The literal is split before "b" because a hex escape takes every hex digit that follows, and
    // b is one.
    EXPECT_EQ(Text::Utf8FromWide(loneHigh), "a\xEF\xBF\xBD" "b");
    const char16_t loneLow[] = {0xDC00, 0};
    EXPECT_EQ(Text::Utf8FromWide(loneLow), "\xEF\xBF\xBD");

    EXPECT_EQ(Text::WideFromUtf8("a\xFF" "b"), u"a\uFFFDb");
    // A sequence cut short loses only its own bytes.
    EXPECT_EQ(Text::WideFromUtf8("\xE6\x97" "b"), u"\uFFFDb");
    // Overlong and surrogate encodings are not characters.
    EXPECT_EQ(Text::WideFromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");
    // These bytes would decode to U+D800. A0 may not follow ED, so no valid prefix forms and each
    // byte is replaced separately, unlike the cut-short E6 97 above, which yields one replacement.
    EXPECT_EQ(Text::WideFromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");
}

TEST(ByteOrderMark, OnlyALeadingUtf8MarkIsDropped) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"\xEF\xBB\xBFrender\r\n", "render\r\n"},
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},  // one mark only
        {"x\xEF\xBB\xBF", "x\xEF\xBB\xBF"},
        {"\xEF\xBBx", "\xEF\xBBx"},
        {std::string("\xFF\xFEr\0", 4), std::string("\xFF\xFEr\0", 4)},  // UTF-16: not here
        {"", ""},
    };
    // The UTF-16 case is built with an explicit length of 4, since its final zero byte would
    // otherwise end the string early.
    for (const auto& c : cases) EXPECT_EQ(Text::WithoutByteOrderMark(c.text), c.expected);
}

TEST(ForLog, EscapesControlsAndReplacesIllFormedUtf8) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        std::string text;
        std::string logged;
    } cases[] = {
        {"plain text, C:\\Games\\mods", "plain text, C:\\Games\\mods"},
        {"a\r\nb\tc", R"(a\r\nb\tc)"},
        {std::string("nul\0here", 8), R"(nul\x00here)"},
        {"\x01\x1b\x1f\x7f", R"(\x01\x1b\x1f\x7f)"},
        {"\xC2\x80\xC2\x85\xC2\x9F\xC2\xA0", "\\u0080\\u0085\\u009f\xC2\xA0"},  // C1, then NBSP
        {"\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xA7", "\\u2028\\u2029\xE2\x80\xA7"},
        {"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xAE\xF4\x8F\xBF\xBF", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xAE\xF4\x8F\xBF\xBF"},
        {"\xFF", fffd},
        {"\x80x", fffd + "x"},                    // a lone continuation byte
        {"\xE6\x97x", fffd + "x"},                // cut short: one replacement for the prefix
        {"\xC0\xAF", fffd + fffd},                // overlong
        {"\xE0\x80\xAF", fffd + fffd + fffd},     // overlong, three bytes
        {"\xED\xA0\x80", fffd + fffd + fffd},     // an encoded surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
        {"\xF0\x9F\x8E", fffd},                   // four-byte form cut at the end
        {"", ""},
    };
    for (const auto& c : cases) {
        // A limit of 100 exceeds every expected result, so no case here is cut.
        EXPECT_EQ(ForLog(c.text, 100), c.logged) << "for '" << c.text << "'";
    }
}

TEST(ForLog, CutsAtAWholeCharacterOrEscape) {
    const struct {
        std::string text;
        size_t limit;
        std::string logged;
    } cases[] = {
        {"abcdef", 4, "abcd"},
        {"ab\ncd", 3, "ab"},              // "\n" needs two bytes
        {"ab\ncd", 4, R"(ab\n)"},
        {"a\x1b", 4, "a"},                // "\x1b" needs four
        {"a\xE6\x97\xA5", 3, "a"},        // a character is never split
        {"a\xE6\x97\xA5", 4, "a\xE6\x97\xA5"},
        {"a\xFF", 3, "a"},                // nor its replacement
        {"abc", 0, ""},
    };
    for (const auto& c : cases) {
        // Output stops at the first piece that does not fit. With limit 3, "ab\ncd" gives "ab":
        // the escape would bring it to 4 bytes, and the "c" behind it is not pulled forward into
        // the free byte. Limit 0 still leaves room for the terminator.
        EXPECT_EQ(ForLog(c.text, c.limit), c.logged) << c.limit;
    }
}

}  // namespace
