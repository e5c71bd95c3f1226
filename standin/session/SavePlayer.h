// The player's save slot in the scripted session: during the second level the game saves
// slot 1 (the sample saves mod keeps its bytes and a level change in it), play goes on and
// changes the level, then the game loads the slot again. The game runs in its own folder, so
// the slot is saves/save001.sav there. The stand-in checks that the level after the load is
// the one that was saved and that the loader added its section after the game's own bytes;
// what it sees is told on standard error ("standin-game: ...").
#pragma once

#include <string>

namespace Standin {

class GameImage;

namespace SavePlayer {

constexpr int kSaveFrame = 490;
constexpr int kPlayFrame = 500;
constexpr int kLoadFrame = 510;

// The game's folder, its working directory while it saves and loads.
void StartGame(const std::string& folder);
void BeforeFrame(const GameImage& image, int frame);
void AfterFrame(const GameImage& image, int frame);

}  // namespace SavePlayer

}  // namespace Standin
