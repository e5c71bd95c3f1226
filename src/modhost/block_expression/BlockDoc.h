// The block syntax of the game's script files, read into a block-document node. An item is
// "$name" followed by values (a key) or by "{ items }" (a child); "//" and slash-star comments
// and blank space lie between. Pure code: no game, no system. Whatever the text, parsing ends:
// blocks nest at most kMaxDepth deep on the stack, and a budget of items bounds the tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct BlockNode;

namespace BlockDoc {

// Blocks below this depth are read into their child; a deeper block is added empty and its
// text read as part of the enclosing block. The root is at depth 0.
constexpr uint32_t kMaxDepth = 64;

// What one parse may add: children and keys, each counting one. When made is given, every
// child the parse appends is listed there too, so a store can take them without a walk.
struct Budget {
    size_t itemsLeft;
    std::vector<BlockNode*>* made = nullptr;
};

// Reads text into node (at depth) until a "}" at node's level (left unread) or the end.
// Answers the offset where it stopped; when the budget runs out the parse stops there and
// exhausted is set (node then holds part of what was read, which the caller drops).
struct Outcome {
    size_t stoppedAt;
    bool exhausted;
};
Outcome Parse(std::string_view text, BlockNode& node, uint32_t depth, Budget& budget);

// Whether reading text from the root adds at most items children and keys: the same reading
// with nothing built, so that a document past its bound is refused before its tree is made.
bool Fits(std::string_view text, size_t items);

// True when strtod in the "C" locale converts the whole token, with its value; scratch is
// working space. Decimal forms are converted without strtod, to the same double, so that
// neither the game's locale nor the x87 unit changes them; other forms (hexadecimal, inf,
// nan) are the C library's.
bool ConvertWhole(std::string_view token, double& value, std::string& scratch);

}  // namespace BlockDoc
