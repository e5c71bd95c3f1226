// The session's player window, frame by frame (PlayerPlayer.h).
#include "PlayerPlayer.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "standin/console/GameConsole.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/session/SessionVerdict.h"
#include "standin/world/level/Level.h"
#include "standin/world/level/LevelFrame.h"
#include "standin/world/player/PlayerRoutines.h"

namespace Standin::PlayerPlayer {

namespace {

// Notes the player's think and kill routines before the mod's command runs, and checks after the
// switch-off and after shutdown that the entity points to the same ones. The static behind
// Routines carries the two addresses from the keep frame to the checks. BeforeFrame also types the
// mod's command and its switch-off, and AfterFrame tells the player's figures on the last frame.
constexpr char kMod[] = "sample_player";

struct Kept {
    uintptr_t think = 0;
    uintptr_t kill = 0;
    // Tells a real keep from the zeros the struct starts with, which could otherwise equal an
    // entity without routines.
    bool taken = false;
};

Kept& Routines() {
    static Kept kept;
    return kept;
}

// Looks the player up afresh on each call; the result may be null, so the callers test it before
// reading from it.
GameEntity* ThePlayer(const GameImage& image) { return Level::Run(image)->player; }


void Check(const GameImage& image, const char* when) {
    const GameEntity* player = ThePlayer(image);
    // With nothing kept or no player there is nothing to compare; this counts as a failure, not a
    // pass, and returns before the pointer is used.
    if (!Routines().taken || player == nullptr) {
        SessionVerdict::Check(false, "standin-game: %s there is no player to check\n", when);
        return;
    }
    const bool think = player->think == Routines().think;
    const bool kill = player->kill == Routines().kill;
    SessionVerdict::Check(think && kill,
                          "standin-game: %s the player's think routine is %s and his kill routine "
                          "%s\n",
                          when, think ? "the game's as before" : "not the game's",
                          kill ? "the game's as before" : "not the game's");
}

}  // namespace

void BeforeFrame(const GameImage& image, int frame) {
    // Without a player on this frame nothing is kept, and both later checks then fail.
    if (frame == kKeepFrame && ThePlayer(image) != nullptr) {
        Routines() = Kept{ThePlayer(image)->think, ThePlayer(image)->kill, true};
    }
    // The mod's console command has the same name as the mod, so the constant is typed as it
    // stands.
    if (frame == kCommandFrame) Console::TypeInSession(image, kMod);
    if (frame == kOffFrame) Console::TypeInSession(image, std::string("mods off ") + kMod);
}

void AfterFrame(const GameImage& image, int frame) {
    if (frame == kOffCheckFrame) {
        Check(image, ("frame " + std::to_string(frame) + ", with " + kMod + " switched off,")
                         .c_str());
    }
    // The closing report gives no verdict; it gathers figures from the level frame, the player's
    // routines and the game's own memory.
    if (frame != kLastFrame) return;
    const LevelFrame::Ledger& frames = LevelFrame::Seen();
    const PlayerGame::Ledger& game = PlayerGame::Seen();
    std::fprintf(stderr,
                 "standin-game: frame %d, the player is in room %d at (%.2f, %.2f); he has "
                 "walked into %u room(s), his think ran %u time(s) and his walking %u, he died "
                 "%u time(s) and came back %u time(s); lives %d, score %d\n",
                 frame, frames.room, frames.playerX, frames.playerY, frames.roomChanges,
                 game.thinks, game.states[0], game.kills, frames.revives,
                 *image.At<int32_t>(kLivesAddress), Level::Run(image)->score);
}

void AfterShutdown(const GameImage& image) { Check(image, "after the loader's shutdown"); }

}  // namespace Standin::PlayerPlayer
