// The game's script parser as the stand-in keeps it. A script is a tree of blocks in the
// game's block syntax: "$name values" or "$name { blocks }", "//" comments, values plain
// words or "quoted text". A parser object is a 1372-byte block of the tracked allocator (the
// game frees it as its own) that walks the tree: EnterBlock steps into the first block of a
// name inside the one it stands on, NextBlock to the next one of the same name, LeaveBlock
// back out. Element parsers read the block the parser stands on through Value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Standin {

struct ScriptBlock {
    std::string name;
    std::string value;                 // the values after the name, joined by single spaces
    std::vector<ScriptBlock> blocks;   // what its braces hold
};

namespace MenuParser {

// The flags word game code passes to Parser_CreateFromBuffer.
constexpr uint32_t kGameFlags = 36;

// The tree of a script; false with the reason for unbalanced braces or a value before any
// "$name".
bool Parse(const std::string& text, ScriptBlock& root, std::string& error);

// The block a parser made by Parser_CreateFromBuffer stands on: null at the top, or for a
// pointer that is no live parser.
const ScriptBlock* Current(const void* parser);
// The whole tree of a live parser, wherever it stands; null for anything else.
const ScriptBlock* Root(const void* parser);
// The value of the first block named key inside the one the parser stands on (or at the
// top); null when there is none.
const char* Value(const void* parser, const char* key);
// Parsers made and not destroyed.
size_t LiveParsers();
// A new image: parsers of the last one are forgotten (their blocks went with it).
void Reset();

}  // namespace MenuParser

}  // namespace Standin
