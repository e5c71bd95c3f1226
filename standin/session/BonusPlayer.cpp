// The session's bonuses, frame by frame (BonusPlayer.h).
#include "BonusPlayer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "standin/console/GameConsole.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/session/SessionVerdict.h"
#include "standin/world/bonuses/Bonuses.h"
#include "standin/world/level/Level.h"

namespace Standin::BonusPlayer {

namespace {

constexpr char kMod[] = "sample_bonuses";

// What must survive between frames: the table's bytes taken right after the game read it, the
// baseline for CheckTable, and how many pickups have been reported so far.
struct Kept {
    std::vector<uint8_t> tableAsRead;
    size_t takenSeen = 0;
};

Kept& State() {
    static Kept kept;
    return kept;
}

// The game's types byte for byte as it read them; any record after them all zero.
void CheckTable(const GameImage& image, const char* when) {
    const std::vector<uint8_t> now = Bonuses::TableBytes(image);
    const std::vector<uint8_t>& read = State().tableAsRead;
    // The size test comes first so that the comparison cannot run past the end of a table that has
    // shrunk.
    bool same = now.size() >= read.size() && std::equal(read.begin(), read.end(), now.begin());
    size_t added = 0;
    // Bytes beyond the baseline belong to records added since; one that is not zero fails the
    // check and ends the loop.
    for (size_t i = read.size(); same && i < now.size(); ++i) {
        if (now[i] != 0) same = false;
    }
    if (now.size() > read.size()) added = (now.size() - read.size()) / sizeof(BonusTypeRecord);
    SessionVerdict::Check(same,
                          "standin-game: %s the bonus table %s as the game read it (%d types, %zu "
                          "record(s) added and %s)\n",
                          when, same ? "is" : "is not", Bonuses::Count(image), added,
                          same ? "zeroed" : "not zeroed");
}


// The cursor is a reference into the kept state, so each pickup is reported once, in order. Score
// and bonuses left are read at reporting time, so two pickups in one frame show the same totals.
void ReportTakes(const GameImage& image, int frame) {
    const std::vector<std::string>& taken = Bonuses::Seen().taken;
    for (size_t& seen = State().takenSeen; seen < taken.size(); ++seen) {
        const Bonuses::ItemsLeft left = Bonuses::Left(image);
        std::fprintf(stderr,
                     "standin-game: frame %d, the player picked up '%s'; the score is %d, %d "
                     "bonus(es) left\n",
                     frame, taken[seen].c_str(), Bonuses::Score(image), left.bonuses);
    }
}

}  // namespace

void BeforeFrame(const GameImage& image, int frame) {
    if (frame == kTableFrame) {
        const bool read = Bonuses::LoadTable(image);
        // Taken straight after the load, so records added later fall behind the baseline and are
        // held to the zero test instead.
        State().tableAsRead = Bonuses::TableBytes(image);
        SessionVerdict::Check(
            read, "standin-game: frame %d, the game read its bonus table: %s, %d types\n", frame,
            read ? "yes" : "no", Bonuses::Count(image));
    }
    // The command goes in at frame 260 and the table is checked after frame 262, which leaves the
    // switch-off time to take effect.
    if (frame == kOffFrame) Console::TypeInSession(image, std::string("mods off ") + kMod);
}

void AfterFrame(const GameImage& image, int frame) {
    if (frame <= kLastFrame) ReportTakes(image, frame);
    if (frame == kOffCheckFrame) {
        // The joined string is a temporary that lives until the call returns, so its c_str() is
        // valid throughout CheckTable.
        CheckTable(image, ("frame " + std::to_string(frame) + ", with " + kMod + " switched off,")
                              .c_str());
    }
}

void AfterShutdown(const GameImage& image) {
    // Compared before the resources are freed, so the result shows the table as the loader's
    // shutdown left it.
    CheckTable(image, "after the loader's shutdown");
    Bonuses::FreeResources(image);
    // The freed words are counted after FreeResources has run; a single word freed twice fails the
    // check.
    SessionVerdict::Check(
        Bonuses::FreedTwice() == 0,
        "standin-game: the game freed its bonus resources: %zu word(s), %zu of them "
        "twice\n",
        Bonuses::Seen().freed.size(), Bonuses::FreedTwice());
}

}  // namespace Standin::BonusPlayer
