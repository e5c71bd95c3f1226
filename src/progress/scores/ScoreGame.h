// The game's score table where the running game has it, and the game routines around it:
// ScoreTable_Insert, which makes room for an entry by its points, and the castle lookup of a
// level path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "progress/scores/ScoreRecords.h"

namespace ScoreGame {

// The score table; the castle lookup's object; ScoreSaver_Save; ScoreTable_Insert; the lookup.
constexpr uintptr_t kTableAddress = 0x695014;
constexpr uintptr_t kCastlesObjectAddress = 0x695020;
constexpr uintptr_t kSaverAddress = 0x450610;
constexpr uintptr_t kInsertAddress = 0x450850;
constexpr uintptr_t kLookupAddress = 0x450E20;

// The table record where the game has it (not checked).
const ScoreRecords::Table* TableRecord();
// The table once the game has built it, else null.
const ScoreRecords::Table* Table();

// Whether ScoreTable_Insert is mapped where the game has it.
bool InsertMapped();
// ScoreSaver_Save called at its address (so a detour there runs) with the table; false when
// the table is not up or the routine is not mapped.
bool Save();

// A new entry's room in the castle, made by the game for those points; null when they earn no
// place or the routine is not mapped. What the game pushed off the castle to make room (its
// last entry, when the castle did not grow) is handed back in pushedOff.
ScoreRecords::Entry* Insert(int32_t points, int32_t castle,
                            std::optional<ScoreRecords::Entry>* pushedOff);
// The castle index the game's lookup answers for a normalized level path; negative for none,
// nullopt when the game's object or the lookup is not mapped.
std::optional<int32_t> Lookup(const std::string& normalized);

}  // namespace ScoreGame
