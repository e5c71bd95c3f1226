// The game's score table as the loader reads it: the table record, its castles and their
// entries. Each castle's entries are contiguous and ranked by points; an entry is named by its
// running index over all castles, castle after castle.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ScoreRecords {

constexpr size_t kTextSize = 64;

#pragma pack(push, 1)
struct Entry {
    char name[kTextSize];
    char level[kTextSize];  // +64 the level file's path
    float value;            // +128
    int32_t points;         // +132
    uint8_t written;        // +136 1 once the loader wrote the entry
    uint8_t game[3];        // the game's own
};
#pragma pack(pop)
static_assert(sizeof(Entry) == 140 && offsetof(Entry, value) == 128 &&
                  offsetof(Entry, points) == 132 && offsetof(Entry, written) == 136,
              "the game's score entry");

struct Castle {
    uint32_t word0;
    Entry* entries;  // +4
    int32_t count;   // +8 1..65535, else the castle counts as empty
};

struct Table {
    uint32_t word0;
    Castle** castles;      // +4
    int32_t castleCount;   // +8 1..4095, else the table is not up
};

constexpr bool kGameLayout = sizeof(void*) == 4;
static_assert(!kGameLayout || (sizeof(Castle) == 12 && sizeof(Table) == 12),
              "the game's castle and table records");

constexpr int32_t kMaxCastles = 4095;
constexpr int32_t kMaxEntries = 65535;

}  // namespace ScoreRecords
