// The game's score table as the stand-in keeps it: the table record at its game address with
// its castles, each holding a few places of entries ranked by points, and the castles' level
// list that the castle lookup reads. The game builds its table at its start from scores.dat in
// its folder (or from its own defaults), enters the player's score when he ends a level and
// saves scores.dat through ScoreSaver_Save. Each routine runs at its game address, so a detour
// the loader placed there answers first when the game or a test calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

class GameImage;

#pragma pack(push, 1)
// An entry (140 bytes).
struct GameScoreEntry {
    char name[64];
    char level[64];        // +64 the level file's path
    float value;           // +128 the level's time in minutes
    int32_t points;        // +132
    uint8_t written;       // +136 a mark the game leaves alone
    uint16_t seconds;      // +137 the game's own: the level's time in whole seconds
    uint8_t unused;
};
// A castle (12 bytes).
struct GameCastle {
    uint32_t places;         // how many entries the castle keeps
    GameScoreEntry* entries; // +4
    int32_t count;           // +8
};
// The score table (12 bytes).
struct GameScoreTable {
    uint32_t unknown0;
    GameCastle** castles;    // +4
    int32_t castleCount;     // +8, 0 until the game has built its table
};
// A level of a castle, as the castle lookup reads it.
struct CastleLevel {
    char path[64];           // normalized: lower case, forward slashes
    int32_t castle;
};
// The castles' level list (12 bytes), the lookup's object.
struct CastleLevels {
    const CastleLevel* levels;
    int32_t count;           // +4
    uint32_t unknown8;
};
#pragma pack(pop)
static_assert(sizeof(GameScoreEntry) == 140 && sizeof(GameCastle) == 12 &&
              sizeof(GameScoreTable) == 12 && sizeof(CastleLevels) == 12);

// ScoreSaver_Save, ScoreTable_Insert and the castle lookup.
std::vector<Routine> ScoreRoutines();

namespace Scores {

constexpr const char* kScoresFileName = "scores.dat";
constexpr int32_t kCastleCount = 3;

// A new image: the level list, the table not built; no folder.
void SetUp(const GameImage& image);
// Where ScoreSaver_Save writes; empty: it writes nothing.
void SetGameFolder(const std::string& folder);
std::string ScoresPath();
// The game's start: the table built from scores.dat when there is one, else from the game's
// defaults.
void Build(const GameImage& image);
// The game's exit: the table gone.
void TearDown(const GameImage& image);

// The game calling its routines at their addresses (through any detour placed there).
void Save(const GameImage& image);
GameScoreEntry* Insert(const GameImage& image, int32_t points, int32_t castle);
int32_t Lookup(const GameImage& image, const char* normalizedLevel);
// The player ends a level: the game finds the level's castle, places his score by its points
// and saves scores.dat. The entry's castle and place, or nullopt when it earned no place.
struct Placed {
    int32_t castle;
    int32_t place;
};
std::optional<Placed> Enter(const GameImage& image, const char* level, const char* name,
                            int32_t points, uint16_t seconds);

// Where the game ranks an entry of those points among a castle's: after every entry of as many
// points or more; -1 when a castle of that many places has none for it.
int32_t PlaceFor(const GameScoreEntry* entries, int32_t count, uint32_t places, int32_t points);

GameScoreTable* Table(const GameImage& image);
// Every castle's entries as they are, castle after castle.
std::vector<std::vector<GameScoreEntry>> Capture(const GameImage& image);
// scores.dat's entries in file order, with their castles; nullopt when there is no file.
struct FileEntry {
    int32_t castle;
    GameScoreEntry entry;
};
std::optional<std::vector<FileEntry>> FileEntries();
// "name level points" of each entry, joined by ", ".
std::string Described(const std::vector<GameScoreEntry>& entries);

}  // namespace Scores

}  // namespace Standin
