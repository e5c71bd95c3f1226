// Blocks the game builds from block text: the game's room-file entity parser called on a room
// (so the parse detour runs), the new records brought to life when the room is the current
// one, and the detour itself, which hands the blocks of a mod kind named in a room file to
// that kind while the room being read is RoomBeingBuilt.
#pragma once

#include <cstdint>
#include <vector>

#include "world/access/WorldRecords.h"

namespace RoomBlocks {

// Game addresses at the preferred base.
constexpr uint32_t kParseFileAddress = 0x42C270;  // (room body, cell grid, text), C convention
constexpr uint32_t kBringToLifeAddress = 0x42C570;  // (room body, record), C convention

// The records the parser added to the room's placement array, in array order; when the room
// is the current one, those of a mod's kind are built through the kind registry and the others
// brought to life by the game. None when the parser or the room's array cannot be reached. The
// text is copied: the parser may write into what it reads.
std::vector<Placement*> ParseIntoRoom(RoomBody* room, const char* text);

// The install's step: the parser detoured when it opens as expected; anything else is logged
// and costs only the kind blocks of room files.
void Hook();
void Unhook();
bool Hooked();

}  // namespace RoomBlocks
