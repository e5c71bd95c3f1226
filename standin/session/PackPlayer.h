// The player's level packs in the scripted session: the game reads packs.sav at its start,
// the sample saves mod marks a level open and renames another as it comes up, the player
// reaches the keep and the game writes packs.sav, then the player switches the mod off in the
// console. The stand-in checks that packs.sav holds only the player's levels, and that
// nothing of the mod's changes is left after it went and after the loader's shutdown; what it
// sees is told on standard error ("standin-game: ...").
#pragma once

#include <string>

namespace Standin {

class GameImage;

namespace PackPlayer {

constexpr int kWriteFrame = 482;
constexpr int kOffFrame = 550;
constexpr int kOffCheckFrame = 552;

// The game's start: where packs.sav lives, and the player's progress read from it.
void StartGame(const GameImage& image, const std::string& folder);
void BeforeFrame(const GameImage& image, int frame);
void AfterFrame(const GameImage& image, int frame);
// Once the loader has shut down: the open list is the player's, and the game writes it.
void AfterShutdown(const GameImage& image);

}  // namespace PackPlayer

}  // namespace Standin
