// The player's own levels are what the game opened for the player: those packs.sav gave at
// the start and the keep, reached during the session. Lists are compared as sets: the order
// of the open list is the game's to keep.
#include "PackPlayer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "standin/console/GameConsole.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/progress/GamePacks.h"
#include "standin/session/SessionVerdict.h"

namespace Standin::PackPlayer {

namespace {

// Keeps a list of the levels the player opened himself and holds the game's open list and the
// written packs.sav against it. StartGame fills the list from the progress read, and the write
// frame adds the keep to it. After the switch-off, and again after shutdown, the game's open list
// must match it. StartGame has to run first, since each comparison uses the list it leaves in
// Players.
constexpr char kMod[] = "sample_saves";
constexpr char kReached[] = "keep";

using Levels = std::vector<std::string>;

Levels& Players() {
    static Levels levels;
    return levels;
}

// Takes its argument by value and sorts the copy, so the caller's list keeps its order.
Levels Sorted(Levels levels) {
    std::sort(levels.begin(), levels.end());
    return levels;
}

// Sorting both sides makes order irrelevant, but a doubled name still counts: keep, keep does not
// equal keep.
void SayWhetherThePlayers(const char* what, const Levels& levels) {
    const bool players = Sorted(levels) == Sorted(Players());
    SessionVerdict::Check(players, "standin-game: %s %s: %s\n", what,
                          players ? "only the player's levels" : "not only the player's levels",
                          Packs::Joined(Sorted(levels)).c_str());
}

void WriteAndCheck(const GameImage& image, const char* when) {
    const uint32_t written = Packs::Write(image);
    // A failed write ends here, because reading the file back would then judge what an earlier
    // write left in it.
    if (written == 0) {
        SessionVerdict::Check(false, "standin-game: %s the game could not write packs.sav\n", when);
        return;
    }
    // If the file gives no levels, an empty list stands in for it, which fails unless the player's
    // list is empty too.
    SayWhetherThePlayers((std::string(when) + " the game wrote packs.sav, which holds").c_str(),
                         Packs::FileLevels().value_or(Levels{}));
}

}  // namespace

void StartGame(const GameImage& image, const std::string& folder) {
    // The folder is set first, as ReadProgress is given no path of its own.
    Packs::SetGameFolder(folder);
    Packs::ReadProgress(image);
    Players() = Packs::OpenLevels(image);
    std::fprintf(stderr, "standin-game: the game starts with the open levels %s\n",
                 Packs::Joined(Players()).c_str());
}

void BeforeFrame(const GameImage& image, int frame) {
    if (frame == kWriteFrame) {
        // The player reaches the keep: the game opens it and saves the player's progress.
        Packs::OpenLevel(image, kReached);
        // Added only if missing: a second entry would make the sorted lists differ although the
        // levels are the same.
        if (std::find(Players().begin(), Players().end(), kReached) == Players().end()) {
            Players().push_back(kReached);
        }
        std::fprintf(stderr,
                     "standin-game: frame %d, the player reached the keep; with the mods' "
                     "changes the game's open list shows %s\n",
                     frame, Packs::Joined(Packs::OpenLevels(image)).c_str());
        WriteAndCheck(image, ("frame " + std::to_string(frame) + ",").c_str());
    }
    if (frame == kOffFrame) {
        Console::TypeInSession(image, std::string("mods off ") + kMod);
    }
}

void AfterFrame(const GameImage& image, int frame) {
    if (frame != kOffCheckFrame) return;
    SayWhetherThePlayers(("frame " + std::to_string(frame) + ", with " + kMod +
                          " switched off the game's open list holds")
                             .c_str(),
                         Packs::OpenLevels(image));
}

// The open list is judged before the game writes it, so a leftover in memory is told apart from
// one in the file.
void AfterShutdown(const GameImage& image) {
    SayWhetherThePlayers("after the loader's shutdown the game's open list holds",
                         Packs::OpenLevels(image));
    WriteAndCheck(image, "as it exits");
}

}  // namespace Standin::PackPlayer
