// The game's save slots: SaveGame_Write, SaveGame_Read and SaveGame_ReadHeader at their
// addresses, writing and reading a slot in the game's own layout. The path is the game's
// text, opened as it is (relative to the working directory); the header is 1904 bytes
// (title at 3, the level's file at 72), then the level's section: the first room's name
// (256 bytes), 8 bytes (the current room's index and number), every room's placements'
// saved parts in room and placement order, then every room's memory line (the extra word
// first when the memory's flag is set, then its byte). The game reads back exactly what its
// level lays out, so bytes appended after that are never seen by it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

class GameImage;

std::vector<Routine> SaveRoutines();

namespace Saves {

constexpr uint32_t kHeaderSize = 1904;
constexpr uint32_t kTitleOffset = 3;
constexpr uint32_t kHeaderLevelOffset = 72;
constexpr uint32_t kLevelNameOffset = 1904;
constexpr uint32_t kRecordsOffset = 2168;

void SetUp(const GameImage& image);

// What the next call of a routine does in place of its work: answer 0, or fault (it reads
// address 0x10), as the game's writer does when its allocator or the disk lets it down.
enum class Next { Work, Refuse, Fault };
void NextWrite(Next next);
void NextRead(Next next);

// The routines called at their addresses, as the game calls them.
uint8_t Write(const GameImage& image, const char* path, const char* title);
uint8_t Read(const GameImage& image, const char* path);
int32_t ReadHeader(const GameImage& image, const char* path, uint8_t* header);

// The level's section as the live level would be saved now (from the name on), and how many
// times the game has read or written a slot.
std::string LevelSection(const GameImage& image);
uint32_t Reads();
uint32_t Writes();

}  // namespace Saves

}  // namespace Standin
