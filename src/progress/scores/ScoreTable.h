// The score table's operations shared by the slots, the kept scores and the undo: entries by
// running index, found by level and name, written and submitted as a mod's recorded changes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "progress/scores/ScoreWalk.h"

struct ModHandle;

namespace ScoreTable {

// The entry at the running index of the game's table, when there is one and it is readable.
std::optional<ScoreWalk::Place> At(int32_t index);
// The running index of the first entry of that level and name (exact), -1 when none.
int32_t Find(ModHandle* handle, const std::string& level, const std::string& name);
// The castle whose levels include the level path, -1 when none.
int32_t CastleOf(const std::string& level);

// The entry's fields written by the mod: the name when given (63 characters kept), then the
// value and points when given; the written flag set; recorded as the mod's change.
void WriteFields(ModHandle* handle, const ScoreWalk::Place& place, const char* name,
                 const float* value, const int32_t* points);
// The entry of that level and name written as Set does, or submitted when there is none: its
// running index, or -1 with the mod's last error set.
int32_t Write(ModHandle* handle, const std::string& level, const std::string& name, float value,
              int32_t points);
// A new entry in the castle that owns the level, placed by the game by its points and
// recorded as the mod's: its running index, or -1 with the mod's last error set.
int32_t Submit(ModHandle* handle, const std::string& level, const std::string& name, float value,
               int32_t points);

}  // namespace ScoreTable
