/*
 * Turns a running index into a castle and place, and an entry's address or fields back into an
 * index, over memory that belongs to the game. Up vets the table before its castles are reached,
 * and a castle that fails its own checks counts as having no entries. The searches share Walk,
 * which stops at the first match; its index can then go to At for the entry's pointer. Remove
 * changes the table without checks of its own, so it needs a place fresh from At.
 */
#include "progress/scores/ScoreWalk.h"

#include <cstring>

#include "core/frame/GameMemoryCheck.h"

namespace ScoreWalk {

namespace {

using ScoreRecords::Castle;
using ScoreRecords::kTextSize;

// Checked once a frame: a mod may count or search the table every frame, and each record is
// reached afresh through the table, so one the game moves is checked again at its new place.
bool Readable(const void* record, size_t size) {
    return GameMemoryCheck::Readable(reinterpret_cast<uintptr_t>(record), size);
}

template <typename T>
bool ReadableArray(const T* first, int32_t count) {
    // The count is tested first, because a negative one turned into size_t would become a huge
    // size.
    return count > 0 && Readable(first, static_cast<size_t>(count) * sizeof(T));
}

// The castle's entries when the castle and all of them are readable.
struct Entries {
    // These defaults stand for a castle that failed a check: Walk's inner loop then runs zero
    // times for it.
    Entry* first = nullptr;
    int32_t count = 0;
};

Entries CastleAt(const Table* table, int32_t castle) {
    const Castle* record = table->castles[castle];
    if (!Readable(record, sizeof(Castle))) return {};
    const int32_t count = record->count;
    if (count < 1 || count > ScoreRecords::kMaxEntries) return {};
    if (!ReadableArray(record->entries, count)) return {};
    return {record->entries, count};
}

bool TextIs(const char (&text)[kTextSize], const char* wanted) {
    // Comparing 63 characters matches what CopyText stores: a wanted text of 80 characters still
    // finds the entry that kept its first 63.
    return std::strncmp(text, wanted, kTextSize - 1) == 0;
}

bool SameText(const char (&a)[kTextSize], const char (&b)[kTextSize]) {
    return std::strncmp(a, b, kTextSize - 1) == 0;
}

// Calls visit(entry, castle, place, index) for each readable entry until it answers true;
// the index of that entry, or -1.
template <typename Visit>
int32_t Walk(const Table* table, Visit&& visit) {
    if (Up(table) == nullptr) return -1;
    int32_t index = 0;
    for (int32_t castle = 0; castle < table->castleCount; ++castle) {
        const Entries entries = CastleAt(table, castle);
        // The index moves on with each entry and is not reset between castles, which makes it the
        // running index.
        for (int32_t place = 0; place < entries.count; ++place, ++index) {
            if (visit(entries.first[place], castle, place)) return index;
        }
    }
    return -1;
}

}  // namespace

// The order matters: the record must be readable before its count is read, and the count in range
// before it sizes the check of the castle pointers. A null table is expected to fail the first
// check.
const Table* Up(const Table* table) {
    if (!Readable(table, sizeof(Table))) return nullptr;
    const int32_t count = table->castleCount;
    if (count < 1 || count > ScoreRecords::kMaxCastles) return nullptr;
    if (!ReadableArray(table->castles, count)) return nullptr;
    return table;
}

int32_t Count(const Table* table) {
    int32_t total = 0;
    for (int32_t castle = 0, castles = CastleCount(table); castle < castles; ++castle) {
        total += CastleEntries(table, castle);
    }
    return total;
}

int32_t CastleCount(const Table* table) {
    return Up(table) != nullptr ? table->castleCount : 0;
}

int32_t CastleEntries(const Table* table, int32_t castle) {
    // CastleCount runs Up, so this one test covers both a table that is not up and a castle out of
    // range.
    if (castle < 0 || castle >= CastleCount(table)) return 0;
    const Castle* record = table->castles[castle];
    if (!Readable(record, sizeof(Castle))) return 0;
    const int32_t count = record->count;
    return count >= 1 && count <= ScoreRecords::kMaxEntries ? count : 0;
}

std::optional<Place> At(const Table* table, int32_t index) {
    if (index < 0) return std::nullopt;
    for (int32_t castle = 0, castles = CastleCount(table); castle < castles; ++castle) {
        const int32_t count = CastleEntries(table, castle);
        // With castles of 3 and 5 entries, index 4 is past the first and becomes 4 - 3 = 1, which
        // is place 1 in castle 1.
        if (index >= count) {
            index -= count;
            continue;
        }
        Entry* entries = table->castles[castle]->entries;
        // Only the entries up to the wanted one are checked: for place 1 that is two entries.
        if (!ReadableArray(entries, index + 1)) return std::nullopt;
        return Place{entries + index, castle, index};
    }
    return std::nullopt;
}

int32_t IndexOf(const Table* table, const Entry* entry) {
    // Walk passes references into the table itself, so the address of each is the entry's real one
    // and equal fields elsewhere cannot match.
    return Walk(table, [entry](const Entry& each, int32_t, int32_t) { return &each == entry; });
}

int32_t Find(const Table* table, const char* level, const char* name) {
    if (level == nullptr || name == nullptr) return -1;
    return Walk(table, [level, name](const Entry& each, int32_t, int32_t) {
        return TextIs(each.level, level) && TextIs(each.name, name);
    });
}

int32_t FindSame(const Table* table, const Entry& like) {
    return Walk(table, [&like](const Entry& each, int32_t, int32_t) { return Same(each, like); });
}

void Remove(const Table* table, const Place& place) {
    Castle* castle = table->castles[place.castle];
    // Taking place 1 out of 5 entries leaves 5 - 1 - 1 = 3 to move down, and the count becomes 4.
    // The ranges overlap, hence memmove. Other places held in this castle may now point to the
    // wrong entry.
    const int32_t after = castle->count - place.place - 1;
    if (after > 0) {
        std::memmove(place.entry, place.entry + 1, static_cast<size_t>(after) * sizeof(Entry));
    }
    --castle->count;
}

void CopyText(char (&to)[kTextSize], const char* from) {
    // Zeroing all 64 bytes first guarantees the ending zero, since at most 63 are copied over
    // them. A null text leaves the field empty.
    std::memset(to, 0, kTextSize);
    if (from != nullptr) std::strncpy(to, from, kTextSize - 1);
}

bool Same(const Entry& a, const Entry& b) {
    // The value is compared by its bits, so a NaN equals its own copy, while 0.0 and -0.0 differ.
    // The written flag counts only as zero or nonzero, and the game's own three bytes are left
    // out.
    return SameText(a.name, b.name) && SameText(a.level, b.level) &&
           std::memcmp(&a.value, &b.value, sizeof a.value) == 0 && a.points == b.points &&
           (a.written != 0) == (b.written != 0);
}

}  // namespace ScoreWalk
