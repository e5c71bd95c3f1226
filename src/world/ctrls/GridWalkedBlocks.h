// The blocks the game finds by walking a room's cell grid rather than from a placed record
// ("ladder", "chain", "pipe", "fire", "airway_down", "level_exit", "door" and any "door_..."):
// block text naming one at depth 0 builds nothing without the cells to find it on.
#pragma once

#include <cstddef>
#include <string>

namespace GridWalkedBlocks {

// True, with the name as the text writes it, when the text names a grid-walked block at depth
// 0 (names compared without regard to case).
bool Find(const char* text, size_t length, std::string& name);

}  // namespace GridWalkedBlocks
