// "spider" or "spider_15_7": a monster's name with, optionally, its cell. Free of the game, so it
// is tested, fuzzed and timed on its own.
#pragma once

#include <cstdint>

namespace Monsters {

constexpr int32_t kCellNameSpan = 64;

// False for null or "". Otherwise name holds at most 63 characters of the name and (cx, cy)
// the cell, or (-1, -1) when the text names no cell.
bool ParseCellName(const char* text, char (&name)[kCellNameSpan], int32_t& cx, int32_t& cy);

}  // namespace Monsters
