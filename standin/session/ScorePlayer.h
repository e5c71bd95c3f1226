// The score table in the scripted session: the game builds its table at its start from
// scores.dat (or its own defaults), and when the player ends the window's level it enters his
// score, ranked by points in the level's castle, and saves scores.dat. The sample replays mod
// submits a score named like the player's and has the game save again. The stand-in checks
// that scores.dat only ever holds the player's scores, and that the table is byte for byte the
// player's once the mod is switched off and after the loader's shutdown; what it sees is told
// on standard error ("standin-game: ...").
#pragma once

#include <string>

namespace Standin {

class GameImage;

namespace ScorePlayer {

// The player ends the level the window plays (the frame the replays window leaves it).
constexpr int kEnterFrame = 1240;
constexpr int kOffCheckFrame = 1262;

// The game's start: where scores.dat lives, and the table built from it.
void StartGame(const GameImage& image, const std::string& folder);
void BeforeFrame(const GameImage& image, int frame);
void AfterFrame(const GameImage& image, int frame);
// Once the loader has shut down: the table is the player's, and the game saves it.
void AfterShutdown(const GameImage& image);
// The game's exit: its table gone.
void EndGame(const GameImage& image);

}  // namespace ScorePlayer

}  // namespace Standin
