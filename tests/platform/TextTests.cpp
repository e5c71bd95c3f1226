// The 8-bit text of a path as the game's file routines read it. The POSIX side reads names as
// UTF-8, so a path converts whole or not at all: a character without a form is refused rather
// than replaced, as the Windows side refuses one its code page lacks.
#include <gtest/gtest.h>

#include <string>

#include "platform/Platform.h"

namespace {

TEST(GameText, APathConvertsWholeOrIsRefused) {
    const struct {
        const char* what;
        std::u16string path;
        bool converts;
        std::string text;
    } cases[] = {
        {"plain", u"levels\\mine.lvl", true, "levels\\mine.lvl"},
        {"accented", u"Z:\\Spiele\\Morvanth \u00C4\\levels\\m\u00E9.lvl", true,
         "Z:\\Spiele\\Morvanth \xC3\x84\\levels\\m\xC3\xA9.lvl"},
        {"a pair of surrogates", u"demos\\\U0001F600.dem", true, "demos\\\xF0\x9F\x98\x80.dem"},
        {"empty", u"", true, ""},
        {"a lone high surrogate", std::u16string(u"levels\\") + char16_t(0xD800) + u".lvl", false,
         ""},
        {"a lone low surrogate at the end", std::u16string(u"rooms\\") + char16_t(0xDC00), false,
         ""},
        {"two highs", std::u16string(u"x") + char16_t(0xD800) + char16_t(0xD801), false, ""},
    };
    for (const auto& c : cases) {
        std::string text = "left over";
        EXPECT_EQ(Platform::GameTextFromUtf16(c.path.data(), c.path.size(), text), c.converts)
            << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

}  // namespace
