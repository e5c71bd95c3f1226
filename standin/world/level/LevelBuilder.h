// What the level routines do, in C++: build the level's records, let a room's go, let the
// rest go, and move into another room of the grid. Every record comes from the game's
// tracked allocator, as the game's own do, so the loader may grow or free them through it.
#pragma once

#include <cstdint>

#include "Level.h"

namespace Standin::LevelBuilder {

// Fills an empty level object; false (and nothing built) when the path is null or the level
// already has rooms.
bool Build(const GameImage& image, GameLevel* level, const char* path);
// Lets go of everything a room entry's body points at; the body keeps its bytes.
void FreeRoom(const GameImage& image, RoomEntry* entry);
// Lets go of the entities, the room array and the groups; the level has no rooms after it.
void FinishFree(const GameImage& image, GameLevel* level);
// The room at (column, row) of the grid becomes the current one: 1, or 0 when there is none.
int32_t Enter(const GameImage& image, GameLevel* level, int32_t column, int32_t row);

void UseStaticParts(Level::StaticParts parts);

}  // namespace Standin::LevelBuilder
