// The session's players, each a script of what the player does at which frame and what it
// checks, in one table: a player takes part in the steps it has a row entry for, at its place
// in that step's order.
#pragma once

#include <string>

namespace Standin {

class GameImage;
class GameRenderer;

namespace SessionPlayers {

// What every step of a player is handed.
struct Play {
    const GameImage& image;
    GameRenderer& renderer;
    const std::string& folder;
};

// Before the game reads its keys and ticks.
void BeforeFrame(const Play& play, int frame);
// Once the frame is presented; the frames the session pictures are written beside the log.
void AfterFrame(const Play& play, int frame);
// Once the loader has shut down: what each player left behind.
void AfterShutdown(const Play& play);
// As the game lets go of what it made, once the loader is gone.
void EndGame(const Play& play);

}  // namespace SessionPlayers
}  // namespace Standin
