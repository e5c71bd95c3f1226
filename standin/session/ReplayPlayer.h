// Demos in the scripted session: at kMenusFrame the game goes back to its menus over the castle
// and plays the castle's demo there (its two scripts, read by the game's own reader), steering
// the player by each move; the player presses the break key at kBreakFrame; at kLevelFrame the
// game leaves the menus for a level the player plays, and at kLevelEndFrame he ends it and the
// game goes back to its menus and their demo. The player switches sample_replays off at
// kOffFrame; at kOffCheckFrame and after the loader's shutdown the stand-in checks that every
// script in the demo list is one the game read, byte for byte as it read it, and after the
// shutdown that the demo routines open with the game's bytes. What it sees is told on standard
// error ("standin-game: ...").
#pragma once

namespace Standin {

class GameImage;

namespace ReplayPlayer {

constexpr int kMenusFrame = 1140;
constexpr int kBreakFrame = 1190;
constexpr int kLevelFrame = 1200;
constexpr int kLevelEndFrame = 1240;
constexpr int kOffFrame = 1260;
constexpr int kOffCheckFrame = 1262;
// The menus start their demo once more, with the mod gone.
constexpr int kAgainFrame = 1270;
constexpr int kLastFrame = 1279;

void BeforeFrame(const GameImage& image, int frame);
void AfterFrame(const GameImage& image, int frame);
void AfterShutdown(const GameImage& image);
// The game's exit: its demo list freed.
void EndGame();

}  // namespace ReplayPlayer

}  // namespace Standin
