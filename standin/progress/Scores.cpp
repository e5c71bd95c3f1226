// ScoreSaver_Save opens with the bytes the loader expects and goes on to a body of its calling
// form (the table in ECX, EDX's word unused); the insert and the lookup are a jump to theirs,
// which remove their stack arguments. scores.dat is text, one entry a line in ranked order:
// castle, points, value, seconds, name and level, separated by tabs.
#include "Scores.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"

namespace Standin {

namespace {

// Keeps ranked score lists, one per castle, in static storage that the image's score table points
// to, and carries them to and from a text file. SetUp publishes the level list and an empty table
// and clears the folder; SetGameFolder then names the folder, and Build fills the table from the
// file or from the defaults. Enter is the whole path of a new score: lookup, insert, fill, save,
// with the first two and the last called at their game addresses. The lists are never sorted, so
// every source of entries has to supply them in falling order of points.
constexpr int32_t kMaxPlaces = 8;

// The places must not exceed kMaxPlaces, the number of slots each castle has in State. A castle
// with fewer than three levels is padded with a null pointer, which SetUp skips.
struct CastleDefaults {
    uint32_t places;
    const char* levels[3];
};
constexpr CastleDefaults kCastles[Scores::kCastleCount] = {
    {8, {"levels/castle.lvl", "levels/keep.lvl", "levels/level1.lvl"}},
    {5, {"levels/crypt.lvl", "levels/monsters.lvl", "levels/bonus1.lvl"}},
    {8, {"levels/tower.lvl", "levels/ctrls.lvl", nullptr}},
};

// Rows of one castle must stand in falling order of points, because Build appends them as they
// come and PlaceFor relies on that order.
struct DefaultScore {
    int32_t castle;
    const char* name;
    const char* level;
    int32_t points;
    uint16_t seconds;
};
// The game's own table before anyone played; the crypts are full. Jory's level is in no
// castle's list: the game keeps entries of levels it no longer lists.
constexpr DefaultScore kDefaults[] = {
    {0, "Aldric", "levels/castle.lvl", 5000, 95},   {0, "Brena", "levels/keep.lvl", 4200, 130},
    {0, "Player", "levels/castle.lvl", 3000, 180},  {0, "Corvin", "levels/level1.lvl", 1800, 210},
    {0, "Dagny", "levels/keep.lvl", 900, 300},      {1, "Edda", "levels/crypt.lvl", 6000, 100},
    {1, "Player", "levels/monsters.lvl", 4500, 150}, {1, "Fenn", "levels/bonus1.lvl", 3500, 160},
    {1, "Gorm", "levels/crypt.lvl", 2500, 200},     {1, "Hild", "levels/crypt.lvl", 1200, 240},
    {2, "Ivo", "levels/tower.lvl", 2000, 120},      {2, "Jory", "levels/secret.lvl", 1500, 140},
    {2, "Player", "levels/ctrls.lvl", 1000, 170},
};

// The image's table points to pointers, which point to castles, which point to entries, so all of
// these arrays must stay in place while the table is in use.
struct State {
    GameScoreEntry entries[Scores::kCastleCount][kMaxPlaces];
    GameCastle castles[Scores::kCastleCount];
    GameCastle* pointers[Scores::kCastleCount];
    CastleLevel levels[Scores::kCastleCount * 3];
    std::string folder;
};

State& TheState() {
    static State state;
    return state;
}

void CopyText(char* to, size_t size, const char* from) {
    std::memset(to, 0, size);
    std::strncpy(to, from, size - 1);
}

GameScoreEntry MakeEntry(const char* name, const char* level, int32_t points, uint16_t seconds) {
    GameScoreEntry entry{};
    CopyText(entry.name, sizeof entry.name, name);
    CopyText(entry.level, sizeof entry.level, level);
    // The value is the time in minutes: 180 seconds give 3.0, 95 give about 1.583.
    entry.value = static_cast<float>(seconds) / 60.0f;
    entry.points = points;
    entry.seconds = seconds;
    return entry;
}

// Room for an entry of those points: after every entry of as many points or more. A full
// castle lets its last entry go for it, or gives no place.
__attribute__((fastcall, force_align_arg_pointer)) GameScoreEntry* InsertBody(
    GameScoreTable* table, uint32_t /*edx*/, int32_t points, int32_t castle) {
    if (table == nullptr || castle < 0 || castle >= table->castleCount) return nullptr;
    GameCastle* record = table->castles[castle];
    // With the default crypts (6000, 4500, 3500, 2500, 1200; five places) 3000 points give index
    // 3, while 1200 points rank after the equal last entry, at 5, and get no place.
    const int32_t at = Scores::PlaceFor(record->entries, record->count, record->places, points);
    if (at < 0) return nullptr;
    // The number of old entries that stay. A full list gives up its last one, so the shift below
    // ends inside the castle's places: in the crypts 4 of 5 stay.
    const int32_t kept = record->count < static_cast<int32_t>(record->places) ? record->count
                                                                               : record->count - 1;
    // The ranges overlap, hence memmove and not memcpy. For index 3 of the crypts 4 - 3 = 1 entry
    // moves: 2500 goes to the last slot, over 1200.
    std::memmove(&record->entries[at + 1], &record->entries[at],
                 static_cast<size_t>(kept - at) * sizeof(GameScoreEntry));
    record->count = kept + 1;
    // The slot is handed out blank and already counted, so the caller must fill it, points
    // included, before the next insert or save.
    std::memset(&record->entries[at], 0, sizeof(GameScoreEntry));
    return &record->entries[at];
}

__attribute__((fastcall, force_align_arg_pointer)) int32_t LookupBody(CastleLevels* list,
                                                                      uint32_t /*edx*/,
                                                                      const char* level) {
    if (list == nullptr || level == nullptr) return -1;
    for (int32_t i = 0; i < list->count; ++i) {
        // An exact comparison, case included, so the caller has to bring the path into the list's
        // form, such as "levels/keep.lvl". It stops at the field's size.
        if (std::strncmp(list->levels[i].path, level, sizeof list->levels[i].path) == 0) {
            return list->levels[i].castle;
        }
    }
    return -1;
}

__attribute__((fastcall, force_align_arg_pointer)) void SaveBody(GameScoreTable* table,
                                                                 uint32_t /*edx*/) {
    const std::string& folder = TheState().folder;
    // Without a folder the routine leaves before it opens anything, so an existing file is not
    // emptied.
    if (table == nullptr || folder.empty()) return;
    std::ostringstream text;
    for (int32_t castle = 0; castle < table->castleCount; ++castle) {
        const GameCastle* record = table->castles[castle];
        for (int32_t i = 0; i < record->count; ++i) {
            const GameScoreEntry& entry = record->entries[i];
            char value[32];
            // Nine significant digits are enough for a float to come back as the same value
            // through strtof.
            std::snprintf(value, sizeof value, "%.9g", static_cast<double>(entry.value));
            // FileEntries accepts a line only with exactly six fields, so the number and order of
            // these must change together with it. The castle is written as its index in the table.
            text << castle << '\t' << entry.points << '\t' << value << '\t' << entry.seconds
                 << '\t' << std::string(entry.name, strnlen(entry.name, 64)) << '\t'
                 << std::string(entry.level, strnlen(entry.level, 64)) << "\r\n";
        }
    }
    std::ofstream file(folder + "/" + Scores::kScoresFileName, std::ios::binary | std::ios::trunc);
    file << text.str();
}

// The table's castles emptied and filled in order: a castle takes entries up to its places.
void FillTable(GameScoreTable* table, const std::vector<Scores::FileEntry>& entries) {
    State& state = TheState();
    for (int32_t castle = 0; castle < Scores::kCastleCount; ++castle) {
        // The count starts at 0 and rises as entries are appended below, so a second Build
        // replaces the lists and does not add to them.
        state.castles[castle] = GameCastle{kCastles[castle].places, state.entries[castle], 0};
        state.pointers[castle] = &state.castles[castle];
    }
    std::memset(state.entries, 0, sizeof state.entries);
    for (const Scores::FileEntry& each : entries) {
        // The castle number may come from the file's text, so one outside the table is dropped
        // before it is used as an index.
        if (each.castle < 0 || each.castle >= Scores::kCastleCount) continue;
        GameCastle& castle = state.castles[each.castle];
        // Entries past the places are dropped in the order they come; with ranked input those are
        // the lowest ones.
        if (castle.count >= static_cast<int32_t>(castle.places)) continue;
        castle.entries[castle.count++] = each.entry;
    }
    table->castles = state.pointers;
    table->castleCount = Scores::kCastleCount;
}

}  // namespace

// The save routine's opening pushes and then takes off the same bytes, so SaveBody finds the stack
// as its caller left it and the table still in ECX.
std::vector<Routine> ScoreRoutines() {
    return {
        // PUSH EBP / MOV EBP,ESP / PUSH -1, undone (ADD ESP,4 / POP EBP), then JMP body.
        JumpAfterOpening("ScoreSaver_Save", kScoreSaverSaveAddress,
                         "55 8B EC 6A FF 83 C4 04 5D E9 ?? ?? ?? ??",
                         reinterpret_cast<const void*>(&SaveBody)),
        JumpRoutine("ScoreTable_Insert", kScoreTableInsertAddress, &InsertBody),
        JumpRoutine("the castle lookup", kCastleLookupAddress, &LookupBody),
    };
}

namespace Scores {

void SetUp(const GameImage& image) {
    State& state = TheState();
    int32_t count = 0;
    for (int32_t castle = 0; castle < kCastleCount; ++castle) {
        for (const char* level : kCastles[castle].levels) {
            // A null pointer is padding for a castle with fewer levels and takes no slot, so the
            // list has no gaps: 3 + 3 + 2 levels fill slots 0 to 7.
            if (level == nullptr) continue;
            CopyText(state.levels[count].path, sizeof state.levels[count].path, level);
            state.levels[count++].castle = castle;
        }
    }
    *image.At<CastleLevels>(kCastleLevelsAddress) = CastleLevels{state.levels, count, 0};
    *Table(image) = GameScoreTable{};
    // Until SetGameFolder is called again, saving writes nothing and Build finds no file.
    state.folder.clear();
}

void SetGameFolder(const std::string& folder) { TheState().folder = folder; }

std::string ScoresPath() {
    const std::string& folder = TheState().folder;
    return folder.empty() ? std::string() : folder + "/" + kScoresFileName;
}

void Build(const GameImage& image) {
    std::optional<std::vector<FileEntry>> entries = FileEntries();
    // Only a file that cannot be opened brings the defaults. One that opens but has no valid line
    // gives an empty vector, and the castles start empty.
    if (!entries) {
        entries.emplace();
        for (const DefaultScore& score : kDefaults) {
            entries->push_back(
                {score.castle, MakeEntry(score.name, score.level, score.points, score.seconds)});
        }
    }
    FillTable(Table(image), *entries);
}

// Save has to come before this: an empty table would be written out as an empty file.
void TearDown(const GameImage& image) { *Table(image) = GameScoreTable{}; }

// Thiscall passes the table in ECX and sets nothing in EDX, which fits SaveBody because it ignores
// that word.
void Save(const GameImage& image) {
    using Routine = void(__attribute__((thiscall))*)(GameScoreTable*);
    reinterpret_cast<Routine>(image.Address(kScoreSaverSaveAddress))(Table(image));
}

GameScoreEntry* Insert(const GameImage& image, int32_t points, int32_t castle) {
    using Routine = GameScoreEntry*(__attribute__((fastcall))*)(GameScoreTable*, uint32_t,
                                                                int32_t, int32_t);
    return reinterpret_cast<Routine>(image.Address(kScoreTableInsertAddress))(Table(image), 0,
                                                                               points, castle);
}

int32_t Lookup(const GameImage& image, const char* normalizedLevel) {
    using Routine = int32_t(__attribute__((fastcall))*)(CastleLevels*, uint32_t, const char*);
    return reinterpret_cast<Routine>(image.Address(kCastleLookupAddress))(
        image.At<CastleLevels>(kCastleLevelsAddress), 0, normalizedLevel);
}

// Gives the castle and the entry's index from 0. A level in no castle, or points that earn no
// place, ends in nullopt with nothing saved. On the default table 3000 points for
// "levels/crypt.lvl" give castle 1, place 3.
std::optional<Placed> Enter(const GameImage& image, const char* level, const char* name,
                            int32_t points, uint16_t seconds) {
    const int32_t castle = Lookup(image, level);
    if (castle < 0) return std::nullopt;
    GameScoreEntry* entry = Insert(image, points, castle);
    if (entry == nullptr) return std::nullopt;
    *entry = MakeEntry(name, level, points, seconds);
    const GameCastle* record = Table(image)->castles[castle];
    // The difference between the returned slot and the castle's first entry is the place, so
    // Insert must answer a pointer into that same array.
    const Placed placed{castle, static_cast<int32_t>(entry - record->entries)};
    // Saved only after the slot has been filled, since the file is written from the table itself.
    Save(image);
    return placed;
}

// Equal points rank behind those already there, so the earlier score keeps its place. An empty
// list gives 0 when there is at least one place, and -1 means the points come after the last
// place.
int32_t PlaceFor(const GameScoreEntry* entries, int32_t count, uint32_t places, int32_t points) {
    int32_t at = 0;
    while (at < count && entries[at].points >= points) ++at;
    return at < static_cast<int32_t>(places) ? at : -1;
}

GameScoreTable* Table(const GameImage& image) {
    return image.At<GameScoreTable>(kScoreTableAddress);
}

std::vector<std::vector<GameScoreEntry>> Capture(const GameImage& image) {
    std::vector<std::vector<GameScoreEntry>> castles;
    const GameScoreTable* table = Table(image);
    for (int32_t castle = 0; castle < table->castleCount; ++castle) {
        const GameCastle* record = table->castles[castle];
        // The entries are copied, so the result keeps its values when a later insert shifts the
        // table.
        castles.emplace_back(record->entries, record->entries + record->count);
    }
    return castles;
}

std::optional<std::vector<FileEntry>> FileEntries() {
    std::ifstream file(ScoresPath(), std::ios::binary);
    if (!file) return std::nullopt;
    std::vector<FileEntry> entries;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::istringstream split(line);
        // Empty fields between tabs are kept, so an entry without a name still has six; nothing
        // after the last tab gives no field, and such a line is skipped below.
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        if (fields.size() != 6) continue;
        FileEntry each{std::atoi(fields[0].c_str()), {}};
        // Text longer than the field is cut so that its terminator still fits.
        CopyText(each.entry.name, sizeof each.entry.name, fields[4].c_str());
        CopyText(each.entry.level, sizeof each.entry.level, fields[5].c_str());
        each.entry.points = std::atoi(fields[1].c_str());
        each.entry.value = std::strtof(fields[2].c_str(), nullptr);
        // The number is narrowed to 16 bits, the size of the entry's field, so the file's seconds
        // should lie between 0 and 65535.
        each.entry.seconds = static_cast<uint16_t>(std::atoi(fields[3].c_str()));
        entries.push_back(each);
    }
    return entries;
}

// Two default entries read "Aldric levels/castle.lvl 5000, Brena levels/keep.lvl 4200"; an empty
// list gives an empty text.
std::string Described(const std::vector<GameScoreEntry>& entries) {
    std::string text;
    for (const GameScoreEntry& entry : entries) {
        if (!text.empty()) text += ", ";
        text += std::string(entry.name, strnlen(entry.name, 64)) + " " +
                std::string(entry.level, strnlen(entry.level, 64)) + " " +
                std::to_string(entry.points);
    }
    return text;
}

}  // namespace Scores

}  // namespace Standin
