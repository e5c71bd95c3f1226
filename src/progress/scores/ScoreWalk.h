// Walks over a score table record: the running index, the castles' entry counts, and finding
// an entry by its level and name or by every field the loader knows of it. Nothing here calls
// the game; each castle and each castle's entries are checked readable once a frame.
#pragma once

#include <cstdint>
#include <optional>

#include "progress/scores/ScoreRecords.h"

namespace ScoreWalk {

using ScoreRecords::Entry;
using ScoreRecords::Table;

// The table when its record is readable and its castle count is 1..4095, else null.
const Table* Up(const Table* table);

// The castles' entries over the whole table; 0 when it is not up.
int32_t Count(const Table* table);
// The castle count of a table that is up, else 0.
int32_t CastleCount(const Table* table);
// The castle's entry count when it is 1..65535 and the castle record is readable, else 0.
int32_t CastleEntries(const Table* table, int32_t castle);

struct Place {
    Entry* entry;
    int32_t castle;
    int32_t place;  // in its castle
};
// The entry at the running index, when its castle's entries are readable up to its end.
std::optional<Place> At(const Table* table, int32_t index);
// The running index of the entry at that address, -1 when no castle holds it.
int32_t IndexOf(const Table* table, const Entry* entry);

// The first entry whose level and name equal these (compared exactly, at most 63
// characters of each), -1 when none.
int32_t Find(const Table* table, const char* level, const char* name);
// The first entry whose name, level, value, points and written flag equal like's: the entry
// a recorded change left, told apart from any other of that level and name. -1 when none.
int32_t FindSame(const Table* table, const Entry& like);

// The entry taken out of its castle, the following ones moved down by one.
void Remove(const Table* table, const Place& place);

// A text as an entry holds it: at most 63 characters, zero-filled.
void CopyText(char (&to)[ScoreRecords::kTextSize], const char* from);
// Whether two entries hold the same fields the loader knows.
bool Same(const Entry& a, const Entry& b);

}  // namespace ScoreWalk
