/*
 * Finds score entries by running index or by level and name, and changes them in the game's own
 * memory for a mod. Lookups walk the table that ScoreGame answers, fetched again in each call.
 * WriteFields changes an entry where it stands, Submit has the game make room for a new one, and
 * Write picks between the two. Both report the complete entry to ScoreWrites, whose undo later
 * finds it by its fields. A Place points into the table, so it has to be used before an insert or
 * removal shifts the entries.
 */
#include "progress/scores/ScoreTable.h"

#include <cstring>
#include <vector>

#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "progress/scores/LevelPath.h"
#include "progress/scores/ScoreGame.h"
#include "progress/scores/ScoreWrites.h"

namespace ScoreTable {

namespace {

// The first castle holding an entry whose level normalizes to the same path.
int32_t CastleHolding(const std::string& normalized) {
    const ScoreRecords::Table* table = ScoreGame::Table();
    for (int32_t castle = 0, castles = ScoreWalk::CastleCount(table); castle < castles;
         ++castle) {
        const int32_t count = ScoreWalk::CastleEntries(table, castle);
        const ScoreRecords::Entry* entries = table->castles[castle]->entries;
        // A castle whose entries cannot be read is passed over and the search goes on with the
        // next.
        if (!Memory::IsCommittedArray(entries, count, sizeof(ScoreRecords::Entry))) continue;
        for (int32_t place = 0; place < count; ++place) {
            // Both sides are normalized, so two spellings of one path still meet. The bound of 63
            // leaves out the field's last byte.
            if (LevelPath::Normalize(entries[place].level, ScoreRecords::kTextSize - 1) ==
                normalized) {
                return castle;
            }
        }
    }
    return -1;
}

}  // namespace

std::optional<ScoreWalk::Place> At(int32_t index) {
    return ScoreWalk::At(ScoreGame::Table(), index);
}

// The texts are compared as they are stored, without the normalizing CastleOf does, so another
// spelling of the same level is not found.
int32_t Find(ModHandle*, const std::string& level, const std::string& name) {
    return ScoreWalk::Find(ScoreGame::Table(), level.c_str(), name.c_str());
}

int32_t CastleOf(const std::string& level) {
    if (level.empty()) return -1;
    const std::string normalized = LevelPath::Normalize(level.c_str(), level.size());
    const std::optional<int32_t> castle = ScoreGame::Lookup(normalized);
    // No answer at all, when the lookup is not mapped, ends here. A negative answer means the game
    // knows no castle for the path, and only then are the entries searched for one.
    if (!castle) return -1;
    if (*castle >= 0) return *castle;
    return CastleHolding(normalized);
}

void WriteFields(ModHandle* handle, const ScoreWalk::Place& place, const char* name,
                 const float* value, const int32_t* points) {
    ScoreRecords::Entry& entry = *place.entry;
    // Copied before the first write, the old written flag included, so that undoing the change
    // restores the entry as it was.
    const ScoreRecords::Entry was = entry;
    if (name != nullptr) ScoreWalk::CopyText(entry.name, name);
    if (value != nullptr) entry.value = *value;
    if (points != nullptr) entry.points = *points;
    entry.written = 1;
    ScoreWrites::Changed(handle, place.castle, was, entry);
}

int32_t Write(ModHandle* handle, const std::string& level, const std::string& name, float value,
              int32_t points) {
    const int32_t index = Find(handle, level, name);
    // Find's -1 gives no place here, so a missing entry falls through to Submit.
    if (const std::optional<ScoreWalk::Place> place = At(index)) {
        WriteFields(handle, *place, name.c_str(), &value, &points);
        return index;
    }
    return Submit(handle, level, name, value, points);
}

int32_t Submit(ModHandle* handle, const std::string& level, const std::string& name, float value,
               int32_t points) {
    const int32_t castle = CastleOf(level);
    const ScoreRecords::Table* table = ScoreGame::Table();
    // Tested before the castle, because CastleOf also answers -1 when the lookup is not mapped,
    // and the mod should hear that the table is not up rather than that its level has no castle.
    if (table == nullptr || !ScoreGame::InsertMapped()) {
        ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW, "the score table is not up yet");
        return -1;
    }
    if (castle < 0) {
        ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "no castle owns the level '%s'",
                      level.c_str());
        return -1;
    }
    std::optional<ScoreRecords::Entry> pushed;
    ScoreRecords::Entry* entry = ScoreGame::Insert(points, castle, &pushed);
    if (entry == nullptr) {
        ModError::Set(handle, OXEL_ERROR_REFUSED, "%d earns no place in castle %d", points,
                      castle);
        return -1;
    }
    // The game's last entry gave way to the mod's: it comes back when the mod's entry goes.
    if (pushed) ScoreWrites::Dropped(handle, castle, *pushed);
    // Cleared whole, so that the bytes not set below hold zeros and nothing of what the room held
    // before.
    std::memset(entry, 0, sizeof *entry);
    ScoreWalk::CopyText(entry->name, name.c_str());
    ScoreWalk::CopyText(entry->level, level.c_str());
    entry->value = value;
    entry->points = points;
    entry->written = 1;
    // The game chose the place by points, so the index is found by the entry's address. Second
    // place in castle 1, after a castle 0 of 3 entries, gives 3 + 1 = 4.
    const int32_t index = ScoreWalk::IndexOf(table, entry);
    if (index < 0) {
        ModError::Set(handle, OXEL_ERROR_REFUSED,
                      "the game placed the score for %d points in no castle's entries", points);
        return -1;
    }
    // Recorded only once all fields are set, since the undo looks for an entry equal to this copy.
    ScoreWrites::Added(handle, castle, *entry);
    return index;
}

}  // namespace ScoreTable
