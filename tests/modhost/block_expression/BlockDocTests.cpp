// The block-syntax reader: how items become keys and children, how a key's tokens are typed,
// what comments, stray text and braces do, and that no text (nested deep, never closed, or
// too large for the budget) can overflow the stack or grow the tree past its bound.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "modhost/block_expression/BlockDoc.h"
#include "modhost/block_expression/BlockNode.h"

namespace {

// A node as one line: "name=kind:value" per key, then "child{...}" per child, blank-separated.
// Kinds: b bool, i int, f floats (comma-separated, %g), s text (in single quotes).
std::string Describe(const BlockNode& node) {
    std::string out;
    for (const BlockKey& key : node.keys) {
        if (!out.empty()) out += ' ';
        out += key.name + '=';
        const PropertyValue& v = key.value;
        char number[32];
        switch (v.kind) {
        case OXEL_VALUE_BOOL: out += "b:" + std::to_string(v.intValue); break;
        case OXEL_VALUE_INT: out += "i:" + std::to_string(v.intValue); break;
        case OXEL_VALUE_FLOATS:
            out += "f:";
            for (uint32_t i = 0; i < v.count; ++i) {
                std::snprintf(number, sizeof number, i == 0 ? "%g" : ",%g", v.floats[i]);
                out += number;
            }
            break;
        case OXEL_VALUE_TEXT: out += "s:'" + key.text + "'"; break;
        default: out += "?"; break;
        }
    }
    for (const auto& child : node.children) {
        if (!out.empty()) out += ' ';
        out += child->name + '{' + Describe(*child) + '}';
    }
    return out;
}

struct Parsed {
    std::string tree;
    size_t stoppedAt;
};

Parsed ParseText(const std::string& text) {
    BlockNode root{std::string_view()};
    BlockDoc::Budget budget{1000};
    const BlockDoc::Outcome outcome = BlockDoc::Parse(text, root, 0, budget);
    EXPECT_FALSE(outcome.exhausted) << text;
    return {Describe(root), outcome.stoppedAt};
}

TEST(BlockDocParse, TypesEachKeyByItsTokens) {
    const struct {
        const char* text;
        const char* tree;
    } cases[] = {
        {"$on", "on=b:1"},
        {"$n 42", "n=i:42"},
        {"$n -7", "n=i:-7"},
        {"$n 42.0", "n=f:42"},
        {"$n 1e3", "n=f:1000"},
        {"$n 1E3", "n=f:1000"},
        {"$v 1 2 3", "v=f:1,2,3"},
        {"$v 1 2 3 4", "v=f:1,2,3,4"},
        {"$v 1 2 3 4 5", "v=s:'1 2 3 4 5'"},
        {"$q \"42\"", "q=s:'42'"},
        {"$q \"\"", "q=s:''"},
        {"$q \"a  b\" c", "q=s:'a  b c'"},
        {"$x 4x", "x=s:'4x'"},
        // Every decimal form strtod takes whole, and no other.
        {"$x +.5", "x=f:0.5"},
        {"$x 5.", "x=f:5"},
        {"$x -0.10 1.e2", "x=f:-0.1,100"},
        {"$x 007", "x=i:7"},
        {"$x 1e", "x=s:'1e'"},
        {"$x 1.2.3", "x=s:'1.2.3'"},
        {"$x .", "x=s:'.'"},
        {"$x 0x1p3", "x=i:0"},
        {"$x 1 two", "x=s:'1 two'"},
        {"$x 1 \"2\"", "x=s:'1 2'"},
        // strtol of a token strtod takes whole but that has no '.', 'e' or 'E'.
        {"$x 0x10", "x=i:0"},
        {"$x inf", "x=i:0"},
        // Held to 32 bits as a 32-bit long holds it, in every build.
        {"$x 99999999999", "x=i:2147483647"},
        {"$x -99999999999", "x=i:-2147483648"},
        {"$x 1e999", "x=f:inf"},
        {"$x 1e39", "x=f:inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseText(c.text).tree, c.tree) << c.text;
}

TEST(BlockDocParse, ReadsItemsBlocksCommentsAndStrayText) {
    const struct {
        const char* text;
        const char* tree;
    } cases[] = {
        {"$a 1 $b 2", "a=i:1 b=i:2"},
        {"$box { $w 3 }", "box{w=i:3}"},
        {"$box\n// a comment { \n{ $w 3 }", "box{w=i:3}"},
        {"$box /* { */ { $w 3 } $h 4", "h=i:4 box{w=i:3}"},
        {"$a 1 $a 2", "a=i:1 a=i:2"},
        {"words before ( the $a", "a=b:1"},
        // A key's tokens run on to the next item.
        {"$a 1 more words $b", "a=s:'1 more words' b=b:1"},
        {"$a 1// two\n$b 2", "a=i:1 b=i:2"},
        {"$a 1/* two */ 3", "a=f:1,3"},
        {"$path a/b", "path=s:'a/b'"},
        {"$a 1 /* never closed $b 2", "a=i:1"},
        {"$t \"never closed $b 2", "t=s:'never closed $b 2'"},
        {"$t \"$x { }\"", "t=s:'$x { }'"},
        // A name ends only at blank space, a quote, '$' or a brace.
        {"$a//b 1", "a//b=i:1"},
        {"$a$b", "a=b:1 b=b:1"},
        {"$name\"x\"", "name=s:'x'"},
        {"$outer { $inner { $deep 1 } $after 2 } $last", "last=b:1 outer{after=i:2 inner{deep=i:1}}"},
        {"$box {}", "box{}"},
        {"$box { $w 3", "box{w=i:3}"},
        // A key ends at a brace: its "{" is then stray text, its "}" closes the node.
        {"$a 1 { $b 2 } $c 3", "a=i:1 b=i:2"},
        // An item without a name is read whole and dropped, its braces matched.
        {"$ 1 2 $a 1", "a=i:1"},
        {"$ { $x 1 } $a 1", "a=i:1"},
        {"", ""},
        {"/", ""},
        {"$", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseText(c.text).tree, c.tree) << c.text;
}

TEST(BlockDocParse, StopsAtACloseBraceOfItsOwnLevel) {
    const Parsed parsed = ParseText("$a 1 } $b 2");
    EXPECT_EQ(parsed.tree, "a=i:1");
    EXPECT_EQ(parsed.stoppedAt, 5u);
}

// The deepest node that was read into.
size_t Depth(const BlockNode& root) {
    size_t depth = 0;
    for (const BlockNode* node = &root; !node->children.empty(); node = node->children.front().get()) {
        ++depth;
    }
    return depth;
}

TEST(BlockDocParse, NestsAtMostSixtyFourBlocksDeepWhateverTheText) {
    const size_t levels = 100000;
    std::string text;
    for (size_t i = 0; i < levels; ++i) text += "$a {";
    text += "$end 1";
    text += std::string(levels, '}');
    text += "$after 1";

    BlockNode root{std::string_view()};
    BlockDoc::Budget budget{1u << 20};
    const BlockDoc::Outcome outcome = BlockDoc::Parse(text, root, 0, budget);
    EXPECT_FALSE(outcome.exhausted);
    EXPECT_EQ(Depth(root), BlockDoc::kMaxDepth + 1);

    // The block at depth 64 takes every deeper item as its own: their blocks added empty.
    const BlockNode* deepest = &root;
    for (uint32_t i = 0; i < BlockDoc::kMaxDepth; ++i) deepest = deepest->children.front().get();
    EXPECT_EQ(deepest->children.size(), levels - BlockDoc::kMaxDepth);
    ASSERT_EQ(deepest->keys.size(), 1u);
    EXPECT_EQ(deepest->keys[0].name, "end");
    // The first "}" closes that block, 64 more reach the top level, where parsing stops.
    EXPECT_EQ(outcome.stoppedAt, text.find('}') + BlockDoc::kMaxDepth);
    EXPECT_TRUE(root.keys.empty());
}

TEST(BlockDocParse, StopsWhenTheBudgetOfItemsRunsOut) {
    BlockNode root{std::string_view()};
    BlockDoc::Budget budget{3};
    EXPECT_FALSE(BlockDoc::Parse("$a 1 $b { $c 2 }", root, 0, budget).exhausted);
    EXPECT_EQ(budget.itemsLeft, 0u);

    BlockNode more{std::string_view()};
    budget = {3};
    EXPECT_TRUE(BlockDoc::Parse("$a 1 $b { $c 2 $d }", more, 0, budget).exhausted);
    // Dropped items count too: they cost the reading as much.
    BlockNode dropped{std::string_view()};
    budget = {1};
    EXPECT_TRUE(BlockDoc::Parse("$ { $a $b }", dropped, 0, budget).exhausted);
}

// The count that refuses a document before its tree is built spends exactly what the parse
// spends: named and unnamed items, blocks past the depth limit; never quoted or commented "$".
TEST(BlockDocParse, CountsItemsAsTheParseSpendsThem) {
    std::string deep;
    for (int i = 0; i < 70; ++i) deep += "$a {";
    deep += "$x" + std::string(70, '}') + "$y $z";
    const char* const texts[] = {"$a { $b { } $c } $d $e",
        "$a 1 $b { $c 2 }", "$a 1 $b { $c 2 $d }", "$ { $a $b }", "$ 1 $a", "$\"$a\" $b",
        "/* $a $b */ $c // $d\n $e", "$a { $b } } $c $d", "$a 1 2 3 4 5 6 $b \"x\" y",
        deep.c_str()};
    for (const char* text : texts) {
        for (size_t items = 0; items <= 80; ++items) {
            BlockNode root{std::string_view()};
            BlockDoc::Budget budget{items};
            const bool fits = !BlockDoc::Parse(text, root, 0, budget).exhausted;
            EXPECT_EQ(BlockDoc::Fits(text, items), fits) << text << " in " << items;
        }
    }
}

TEST(BlockNodeTree, FreesAChainOfAMillionNodesWithoutRecursion) {
    auto root = std::make_unique<BlockNode>("root");
    BlockNode* node = root.get();
    for (int i = 0; i < 1000000; ++i) node = &node->AppendChild("n");
    root.reset();  // a recursive destructor would overflow the stack here
}

}  // namespace
