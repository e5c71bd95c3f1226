// The player's level in the scripted session: the game loads a level after the menus, walks
// the player into a second room, the player switches the world sample mod off and on again
// in the console while the level is up, the game frees the level and loads the next one,
// which stays up through the loader's shutdown and goes as the game exits. The stand-in keeps
// the level's bytes before the mod changes them and checks them after each switch-off and
// after the shutdown; what it sees is told on standard error ("standin-game: ...").
#pragma once

namespace Standin {

class GameImage;

namespace LevelPlayer {

constexpr int kLoadFrame = 100;
constexpr int kSecondRoomFrame = 103;
constexpr int kOffFrame = 110;
constexpr int kOffCheckFrame = 112;
constexpr int kOnFrame = 140;
constexpr int kFreeFrame = 150;
constexpr int kNextLoadFrame = 152;

// Before the frame's tick: the game's level routines and the player's console lines.
void BeforeFrame(const GameImage& image, int frame);
// After the frame: what the game's frame made of the level.
void AfterFrame(const GameImage& image, int frame);
// Another window of the session loaded a level of its own, or changed the level through the
// game's own routines (its editor): the level as it is now is the one to check from now on.
void LevelChangedElsewhere(const GameImage& image);
// Once the loader has shut down: the level is as the game loaded it; then the game frees it.
void AfterShutdown(const GameImage& image);

}  // namespace LevelPlayer

}  // namespace Standin
