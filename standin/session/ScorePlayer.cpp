// The player's own scores are those the game built its table with at its start and the one it
// entered for him; the stand-in ranks his entry in its own copy as the game does.
#include "ScorePlayer.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "standin/image/GameImage.h"
#include "standin/progress/Scores.h"
#include "standin/session/SessionVerdict.h"
#include "standin/world/level/Level.h"
#include "standin/world/level/LevelRecords.h"

namespace Standin::ScorePlayer {

namespace {

// Keeps a copy of the score table with the player's scores alone, one vector for each castle, and
// holds the game's table and scores.dat against it. StartGame fills the copy from the freshly
// built table, so it has to run before the other steps. At kEnterFrame the score goes into the
// game's table and, ranked separately, into the copy. AfterFrame then looks at the file and later
// at the table; AfterShutdown compares the table first, has the game save it and checks the file
// that results.
constexpr char kMod[] = "sample_replays";
// The level the replays window has the player play and end.
constexpr char kLevel[] = "levels/keep.lvl";
constexpr char kPlayer[] = "Player";
constexpr uint16_t kSeconds = 40;

using Castles = std::vector<std::vector<GameScoreEntry>>;

// The outer index is the castle number that Scores::Placed and Scores::FileEntry also carry, and
// the order within a castle is its ranking.
Castles& Players() {
    static Castles castles;
    return castles;
}

size_t CountOf(const Castles& castles) {
    size_t count = 0;
    for (const auto& castle : castles) count += castle.size();
    return count;
}

// Stricter than SameFields: two names that read alike but differ in the bytes after their
// terminator count as different here. The sizes are compared first, so memcmp stays within both
// vectors.
bool SameBytes(const Castles& a, const Castles& b) {
    if (a.size() != b.size()) return false;
    for (size_t c = 0; c < a.size(); ++c) {
        if (a[c].size() != b[c].size() ||
            std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(GameScoreEntry)) != 0) {
            return false;
        }
    }
    return true;
}

// Strings are compared up to their terminator or 64 characters, so leftover bytes behind a name
// don't matter for entries that came from the file.
bool SameFields(const GameScoreEntry& a, const GameScoreEntry& b) {
    return std::strncmp(a.name, b.name, 64) == 0 && std::strncmp(a.level, b.level, 64) == 0 &&
           a.points == b.points && a.seconds == b.seconds;
}

// scores.dat as the player's table would be written: every castle's entries in order.
void SayWhatTheFileHolds(const char* when) {
    const std::optional<std::vector<Scores::FileEntry>> file = Scores::FileEntries();
    if (!file) {
        SessionVerdict::Check(false, "standin-game: %s there is no scores.dat\n", when);
        return;
    }
    Castles written(Players().size());
    bool players = true;
    for (const Scores::FileEntry& each : *file) {
        // An entry with a castle number outside the player's table fails the check and is left out
        // of the printed text, since there is no vector to put it in.
        if (each.castle < 0 || static_cast<size_t>(each.castle) >= written.size()) {
            players = false;
            continue;
        }
        written[each.castle].push_back(each.entry);
    }
    for (size_t c = 0; c < written.size() && players; ++c) {
        // Equal sizes are required before the entries are compared, which keeps the index valid in
        // both vectors. Position counts too: the right scores in another order fail.
        players = written[c].size() == Players()[c].size();
        for (size_t i = 0; players && i < written[c].size(); ++i) {
            players = SameFields(written[c][i], Players()[c][i]);
        }
    }
    std::string text;
    for (const auto& castle : written) text += (text.empty() ? "" : "; ") + Scores::Described(castle);
    SessionVerdict::Check(players, "standin-game: %s scores.dat holds %s: %s\n", when,
                          players ? "only the player's scores" : "not only the player's scores",
                          text.c_str());
}

void SayWhetherThePlayers(const GameImage& image, const std::string& when) {
    const Castles now = Scores::Capture(image);
    if (SameBytes(now, Players())) {
        SessionVerdict::Check(true,
                              "standin-game: %s the score table is byte for byte the player's, "
                              "%zu score(s)\n",
                              when.c_str(), CountOf(now));
        return;
    }
    std::string text;
    for (const auto& castle : now) text += (text.empty() ? "" : "; ") + Scores::Described(castle);
    SessionVerdict::Check(false, "standin-game: %s the score table is NOT the player's: %s\n",
                          when.c_str(), text.c_str());
}

void EnterThePlayersScore(const GameImage& image, int frame) {
    const int32_t points = Level::Run(image)->score;
    const std::optional<Scores::Placed> placed =
        Scores::Enter(image, kLevel, kPlayer, points, kSeconds);
    // A score without a place is reported but is no failed check, and the copy stays as it was.
    if (!placed) {
        std::fprintf(stderr, "standin-game: frame %d, the player's %d point(s) earned no place\n",
                     frame, points);
        return;
    }
    // The player's own table gets his entry where the game ranks it.
    std::vector<GameScoreEntry>& castle = Players()[placed->castle];
    const GameCastle* record = Scores::Table(image)->castles[placed->castle];
    // The rank is worked out again on the copy because the game's table may hold the mod's scores
    // as well, so placed->place can differ from the place among the player's scores alone.
    const int32_t at = Scores::PlaceFor(castle.data(), static_cast<int32_t>(castle.size()),
                                        record->places, points);
    if (at >= 0) {
        // The game's own entry is copied rather than built anew, so that the byte for byte
        // comparison can hold later.
        castle.insert(castle.begin() + at, record->entries[placed->place]);
        // A full castle drops its last entry: with 10 places and 10 entries, an insert at 4 makes
        // 11 and the former last one goes.
        if (castle.size() > record->places) castle.pop_back();
    }
    std::fprintf(stderr,
                 "standin-game: frame %d, the game entered the player's score of %d point(s) for "
                 "'%s' at place %d of castle %d and saved scores.dat\n",
                 frame, points, kLevel, placed->place, placed->castle);
    SayWhatTheFileHolds(("frame " + std::to_string(frame) + ",").c_str());
}

}  // namespace

void StartGame(const GameImage& image, const std::string& folder) {
    Scores::SetGameFolder(folder);
    // Asked after the folder is set and before the table is built, so the line tells what the game
    // found at its start.
    const bool fromFile = Scores::FileEntries().has_value();
    Scores::Build(image);
    Players() = Scores::Capture(image);
    std::fprintf(stderr, "standin-game: the game starts with %zu score(s) in its table, from %s\n",
                 CountOf(Players()), fromFile ? "scores.dat" : "its own defaults");
}

void BeforeFrame(const GameImage& image, int frame) {
    if (frame == kEnterFrame) EnterThePlayersScore(image, frame);
}

void AfterFrame(const GameImage& image, int frame) {
    if (frame == kEnterFrame) {
        std::fprintf(stderr, "standin-game: frame %d, with %s's scores the table holds %zu "
                             "score(s)\n",
                     frame, kMod, CountOf(Scores::Capture(image)));
        // The file was already checked right after the entry in BeforeFrame; this second look in
        // the same frame catches a save made in between.
        SayWhatTheFileHolds(("frame " + std::to_string(frame) + ", after the mods' turn").c_str());
    }
    if (frame == kOffCheckFrame) {
        SayWhetherThePlayers(image, "frame " + std::to_string(frame) + ", with " + kMod +
                                        " switched off");
    }
}

void AfterShutdown(const GameImage& image) {
    // The table is compared before the save, so a wrong table is reported by itself and not just
    // through the file written from it.
    SayWhetherThePlayers(image, "after the loader's shutdown");
    Scores::Save(image);
    SayWhatTheFileHolds("as it exits the game saved scores.dat;");
}

void EndGame(const GameImage& image) { Scores::TearDown(image); }

}  // namespace Standin::ScorePlayer
