// How the game reads the `$name { ... }` blocks of a room file's text: "//" runs a comment to
// the end of its line, braces nest, and at depth 0 a "$" starts a name of letters, digits and
// "_"; the braced text after the name is the block's. Every scan is bounded by the text's
// length, so a file cut off anywhere is read as far as it goes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Standin::CtrlBlockText {

struct Block {
    std::string_view name;  // empty for a "$" no name character follows
    std::string_view body;  // between the braces, without them
    bool closed = false;    // false when the text ended inside the block
};

// The blocks of a text, in order. A name with no "{" after it before the next "$" or the end
// of the text makes no block.
std::vector<Block> Blocks(std::string_view text);

// One line of a block: its first word and the rest, trimmed; comments dropped.
struct KeyLine {
    std::string_view key;
    std::string_view rest;
};
std::vector<KeyLine> KeyLines(std::string_view body);

}  // namespace Standin::CtrlBlockText
