// The level and room files read back by the loader's block-document reader, a reader apart
// from the game's: a file must read whole, and every block the writers put in it must stand
// where the file's format puts it. Each check answers what is wrong, one text a fault, and
// nothing when the file is right, so a test and the session's check say the same.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modhost/block_expression/BlockNode.h"

namespace EditorFileBlocks {

using Problems = std::vector<std::string>;

// text read into root from its start to its end; a problem when the reader stops short of the
// end (a closing brace with nothing open) or the text is past the reader's bound.
Problems Read(std::string_view text, BlockNode& root);

struct Cell {
    int32_t column;
    int32_t row;
};

struct LevelShape {
    std::string roomsFolder;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Cell> rooms;         // the cells holding rooms, row by row from the top
    bool defaultHeader = true;       // the header's eight lines, else only its block
    bool defaultEntries = true;      // every room entry with its default lines
    std::vector<std::string> after;  // the blocks after the maze, in order
};
Problems CheckLevel(const BlockNode& level, const LevelShape& shape);

struct RoomShape {
    bool defaultHead = true;
    std::vector<std::string> blocks;   // every top-level block, in order
    std::vector<std::string> statics;  // the keys in the statics, in order
};
Problems CheckRoom(const BlockNode& room, const RoomShape& shape);

// The character at (x, y) of a grid block of a room ("geometry", "layer_1"); 0 when the block,
// its row or the character is missing.
char GridCell(const BlockNode& room, std::string_view grid, int32_t x, int32_t y);

// The text of the node's first key of that name, or "" when it has none or is not a text.
std::string TextOf(const BlockNode& node, std::string_view key);

std::vector<std::string> ChildNames(const BlockNode& node);

}  // namespace EditorFileBlocks
