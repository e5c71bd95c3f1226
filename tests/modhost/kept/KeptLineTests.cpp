// The text of kept-settings files: tokens, their written form, which lines hold a setting,
// and lines cut from the bytes as they arrive, however the bytes are chunked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modhost/kept/KeptLine.h"

namespace {

using Tokens = std::vector<std::string>;

TEST(KeptLine, SplitReadsBlanksTabsAndQuotedTokens) {
    const struct {
        std::string line;
        Tokens tokens;
    } cases[] = {
        {"config volume 7 tag", {"config", "volume", "7", "tag"}},
        {"  \tconfig\t\tvolume  ", {"config", "volume"}},
        {"a \"two words\" \"\" end", {"a", "two words", "", "end"}},
        // A quoted token ends at the next quote, with no escape; one left open runs to the end.
        {"a \"b\"c\" d", {"a", "b", "c\"", "d"}},
        {"a \"open to the end", {"a", "open to the end"}},
        {"a \"", {"a", ""}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(KeptLine::Split(c.line), c.tokens) << c.line;
}

TEST(KeptLine, QuoteWritesWhatSplitReadsBackExceptDoubleQuotes) {
    EXPECT_EQ(KeptLine::Quote("plain"), "plain");
    EXPECT_EQ(KeptLine::Quote(""), "\"\"");
    EXPECT_EQ(KeptLine::Quote("two words"), "\"two words\"");
    EXPECT_EQ(KeptLine::Quote("tab\there"), "\"tab\there\"");
    EXPECT_EQ(KeptLine::Quote("say \"hi\""), "\"say hi\"");
    for (const std::string token : {"", "x", "a b", "\ttab", "#hash", "+plus", "\xC3\xA9t\xC3\xA9"}) {
        EXPECT_EQ(KeptLine::Split("s " + KeptLine::Quote(token)), (Tokens{"s", token}));
    }
}

TEST(KeptLine, ParseSkipsWhatHoldsNoSetting) {
    KeptLine::Parsed parsed;
    for (const std::string line : {"", "\r", "  \r\r", "# config volume 7 tag",
                                   "config volume", "config \"\""}) {
        EXPECT_FALSE(KeptLine::Parse(line, parsed)) << line;
    }
    // Blanks before "#" make it no comment; exactly three tokens is a setting without values.
    ASSERT_TRUE(KeptLine::Parse("  #config key tag \r \r", parsed));
    EXPECT_FALSE(parsed.sealed);
    EXPECT_EQ(parsed.section, "#config");
    EXPECT_EQ(parsed.key, "key");
    EXPECT_EQ(parsed.values, Tokens{"tag"});
    // Only trailing carriage returns and blanks go: a trailing tab ends no token.
    ASSERT_TRUE(KeptLine::Parse("+input \"jump key\" 0a1b \"\" tag\t", parsed));
    EXPECT_TRUE(parsed.sealed);
    EXPECT_EQ(parsed.section, "input");
    EXPECT_EQ(parsed.key, "jump key");
    EXPECT_EQ(parsed.values, (Tokens{"0a1b", "", "tag"}));
}

std::vector<KeptLine::Reader::Line> ReadInChunks(const std::string& bytes, size_t chunk) {
    KeptLine::Reader reader;
    std::vector<KeptLine::Reader::Line> lines;
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        reader.Feed(bytes.data() + at, std::min(chunk, bytes.size() - at), lines);
    }
    reader.Finish(lines);
    return lines;
}

TEST(KeptLine, ReaderCutsLinesWhateverTheChunksAndDropsOnlyOverlongOnes) {
    const std::string huge(KeptLine::kLongest + 1, 'x');
    const std::string atBound(KeptLine::kLongest, 'y');
    const std::string bytes = "\xEF\xBB\xBF" "first\r\n\n" + huge + "\n" + atBound +
                              "\nsecond\r\ncut short";
    for (const size_t chunk : {size_t{1}, size_t{7}, size_t{65536}, bytes.size()}) {
        const auto lines = ReadInChunks(bytes, chunk);
        ASSERT_EQ(lines.size(), 6u) << chunk;
        EXPECT_EQ(lines[0].text, "first\r");  // the byte-order mark of the first line goes
        EXPECT_EQ(lines[1].text, "");
        EXPECT_TRUE(lines[2].tooLong);
        EXPECT_EQ(lines[2].length, huge.size());
        EXPECT_TRUE(lines[2].text.empty());
        EXPECT_FALSE(lines[3].tooLong);
        EXPECT_EQ(lines[3].text, atBound);
        EXPECT_EQ(lines[4].text, "second\r");
        EXPECT_EQ(lines[5].text, "cut short");
    }
    EXPECT_TRUE(ReadInChunks("", 1).empty());
    EXPECT_EQ(ReadInChunks("only\n", 3).size(), 1u);
}

}  // namespace
