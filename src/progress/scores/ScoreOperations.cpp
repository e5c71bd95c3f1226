// Every slot clears the last error and sets it on failure. Texts from a mod are read only when
// readable to their end; names and levels keep 63 characters.
#include "progress/scores/ScoreOperations.h"

#include <cstring>
#include <optional>
#include <string>

#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/mods/SizedRecord.h"
#include "progress/scores/KeptScores.h"
#include "progress/scores/ScoreGame.h"
#include "progress/scores/ScoreTable.h"
#include "progress/scores/ScoreWrites.h"

namespace ScoreOperations {

namespace {

// The bound handed to the readability check on a mod's text. It is far above the 63 characters an
// entry keeps, so a longer text is read whole and cut only when it is stored.
constexpr size_t kMaxModText = 4096;

// The texts the last Get or GetName answered.
char nameBuffer[ScoreRecords::kTextSize + 1];
// Both buffers are shared by all mods: a Get that finds its entry overwrites the two of them, and
// a GetName that does overwrites the first. A caller that needs a text for longer has to copy it
// before the next call.
char levelBuffer[ScoreRecords::kTextSize + 1];

// An entry's text may fill all 64 bytes with no zero among them, so the buffer has one byte more
// and the zero always goes there. The copy also keeps the answer readable when the entry is later
// moved or removed.
const char* Shared(char (&buffer)[ScoreRecords::kTextSize + 1],
                   const char (&text)[ScoreRecords::kTextSize]) {
    std::memcpy(buffer, text, ScoreRecords::kTextSize);
    buffer[ScoreRecords::kTextSize] = '\0';
    return buffer;
}

// A mod's text when it is readable to its end.
std::optional<std::string> ModText(const char* text) {
    size_t length = 0;
    // The check also fills in the length, so the string is built from exactly the characters it
    // covered and the text is not scanned again for its end.
    if (!Memory::IsCommittedText(text, kMaxModText, length)) return std::nullopt;
    return std::string(text, length);
}

// A table that is not up counts as 0 and no error is set, so a mod cannot tell it from an empty
// table by this answer alone.
int OXEL_CALL Count(ModHandle* handle) {
    return Operation::Run("a mod's call of Count", handle, 0, LastError::Clear,
                          [] { return static_cast<int>(ScoreWalk::Count(ScoreGame::Table())); });
}

int OXEL_CALL Get(ModHandle* handle, int index, ScoreAnswer* out) {
    return Operation::Run("a mod's call of Get", handle, 0, LastError::Clear, [&] {
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "Get wants somewhere to answer");
        }
        // The index is good only for the table as it stands: a Submit or Drop before this call may
        // have shifted it to another entry.
        const std::optional<ScoreWalk::Place> place = ScoreTable::At(index);
        if (!place) return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no score %d", index);
        const ScoreRecords::Entry& entry = *place->entry;
        // The record is built whole before anything reaches the mod. Its two texts point into the
        // shared buffers and not into the game's table, and any nonzero written flag is answered
        // as 1.
        const ScoreAnswer answer{sizeof(ScoreAnswer), Shared(nameBuffer, entry.name),
                                 Shared(levelBuffer, entry.level), entry.value, entry.points,
                                 place->castle, place->place, entry.written != 0 ? 1 : 0};
        // CopyOut is given the full size of this loader's record, and 0 back from it is reported
        // just like a null out.
        if (SizedRecords::CopyOut(out, &answer, sizeof answer) == 0) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "Get wants somewhere to answer");
        }
        return 1;
    });
}

// The value and points are written on each successful call, while a null name leaves the stored
// name as it is. A name that is given but cannot be read fails the call before any field is
// touched.
int OXEL_CALL Set(ModHandle* handle, int index, const char* name, float value, int points) {
    return Operation::Run("a mod's call of Set", handle, 0, LastError::Clear, [&] {
        const std::optional<ScoreWalk::Place> place = ScoreTable::At(index);
        if (!place) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no score %d to write",
                                 index);
        }
        std::optional<std::string> newName;
        // The assignment inside the condition runs only for a name that was given, and the test is
        // then whether it could be read. An empty but readable name passes and clears the stored
        // one.
        if (name != nullptr && !(newName = ModText(name))) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "Set was given a name it cannot read");
        }
        const int32_t points32 = points;
        ScoreTable::WriteFields(handle, *place, newName ? newName->c_str() : nullptr, &value,
                                &points32);
        return 1;
    });
}

// The failing answer is -1, since 0 is the index of the first entry. An unreadable level becomes
// an empty one, which CastleOf answers with -1, so no entry is made; an unreadable name becomes an
// empty name.
int OXEL_CALL Submit(ModHandle* handle, const char* level, const char* name, float value,
                     int points) {
    return Operation::Run("a mod's call of Submit", handle, -1, LastError::Clear, [&] {
        return static_cast<int>(ScoreTable::Submit(handle, ModText(level).value_or(""),
                                                   ModText(name).value_or(""), value, points));
    });
}

int OXEL_CALL CastleCount(ModHandle* handle) {
    return Operation::Run("a mod's call of CastleCount", handle, 0, LastError::Clear, [] {
        return static_cast<int>(ScoreWalk::CastleCount(ScoreGame::Table()));
    });
}

// A castle index below 0 or past the last castle answers 0, the same as a castle without entries,
// and sets no error.
int OXEL_CALL CastleScoreCount(ModHandle* handle, int castle) {
    return Operation::Run("a mod's call of CastleScoreCount", handle, 0, LastError::Clear, [&] {
        return static_cast<int>(ScoreWalk::CastleEntries(ScoreGame::Table(), castle));
    });
}

// An unreadable or empty level answers -1 without an error, as does a level no castle owns.
int OXEL_CALL CastleOf(ModHandle* handle, const char* level) {
    return Operation::Run("a mod's call of CastleOf", handle, -1, LastError::Clear, [&] {
        return static_cast<int>(ScoreTable::CastleOf(ModText(level).value_or("")));
    });
}

// The save goes through the routine's own address, so with the detour in place scores.dat gets the
// player's entries here too and not the mod's.
int OXEL_CALL SaveNow(ModHandle* handle) {
    return Operation::Run("a mod's call of SaveNow", handle, 0, LastError::Clear, [&] {
        if (!ScoreGame::Save()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "the score table is not up yet");
        }
        return 1;
    });
}

// An index with no entry answers an empty text, which is also what an entry with an empty name
// gives.
const char* OXEL_CALL GetName(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of GetName", handle, "", LastError::Clear,
                          [&]() -> const char* {
        const std::optional<ScoreWalk::Place> place = ScoreTable::At(index);
        return place ? Shared(nameBuffer, place->entry->name) : "";
    });
}

int OXEL_CALL SetName(ModHandle* handle, int index, const char* name) {
    return Operation::Run("a mod's call of SetName", handle, 0, LastError::Clear, [&] {
        const std::optional<ScoreWalk::Place> place = ScoreTable::At(index);
        const std::optional<std::string> newName = ModText(name);
        if (place && newName) {
            // The two nulls leave the value and points alone, but WriteFields still sets the
            // written flag and records the change.
            ScoreTable::WriteFields(handle, *place, newName->c_str(), nullptr, nullptr);
            return 1;
        }
        // Without a name the entry is recorded as it is, unchanged.
        if (place) ScoreWrites::Changed(handle, place->castle, *place->entry, *place->entry);
        return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no score %d to name", index);
    });
}

// An answer of 0 may mean an entry with no points or an index with no entry.
int OXEL_CALL GetPoints(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of GetPoints", handle, 0, LastError::Clear, [&] {
        const std::optional<ScoreWalk::Place> place = ScoreTable::At(index);
        return place ? static_cast<int>(place->entry->points) : 0;
    });
}

// The entry stays where it is even when its new points no longer fit the ranking, so no index
// shifts. With 900, 500 and 100 in a castle, giving the third 700 leaves 900, 500, 700.
int OXEL_CALL SetPoints(ModHandle* handle, int index, int points) {
    return Operation::Run("a mod's call of SetPoints", handle, 0, LastError::Clear, [&] {
        const std::optional<ScoreWalk::Place> place = ScoreTable::At(index);
        if (!place) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no score %d to write",
                                 index);
        }
        const int32_t points32 = points;
        ScoreTable::WriteFields(handle, *place, nullptr, nullptr, &points32);
        return 1;
    });
}

int OXEL_CALL Drop(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of Drop", handle, 0, LastError::Clear, [&] {
        const std::optional<ScoreWalk::Place> place = ScoreTable::At(index);
        if (!place) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no score %d to drop",
                                 index);
        }
        // The record has to come before the removal: Remove moves the following entries down over
        // this address, and the log would then copy the neighbour instead of the dropped entry.
        ScoreWrites::Dropped(handle, place->castle, *place->entry);
        // Each later entry's running index goes down by one from here on, so a mod dropping
        // several should go from the highest index to the lowest.
        ScoreWalk::Remove(ScoreGame::Table(), *place);
        return 1;
    });
}

}  // namespace

// The slot functions have no linkage outside this file, so a mod reaches them only through these
// pointers.
void FillSlots(::ScoresInterface& table) {
    table.Count = &Count;
    table.Get = &Get;
    table.Set = &Set;
    table.Submit = &Submit;
    table.CastleCount = &CastleCount;
    table.CastleScoreCount = &CastleScoreCount;
    table.CastleOf = &CastleOf;
    table.SaveNow = &SaveNow;
    table.GetName = &GetName;
    table.SetName = &SetName;
    table.GetPoints = &GetPoints;
    table.SetPoints = &SetPoints;
    table.Drop = &Drop;
}

// Any nonzero keep or sealed counts as true. The entry is looked up in the table first, so an
// index without one never reaches KeptScores.
int OXEL_CALL Keep(ModHandle* handle, int index, int keep, int sealed) {
    return Operation::Run("a mod's call of Keep", handle, 0, LastError::Clear, [&] {
        const std::optional<ScoreWalk::Place> place = ScoreTable::At(index);
        if (!place) return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no score %d", index);
        return KeptScores::Keep(handle, index, *place->entry, keep != 0, sealed != 0);
    });
}

}  // namespace ScoreOperations
