// The game's models in the scripted session, frames 160 to 199: the stand-in keeps every
// listed model's look (its mesh, its render data, kind, centre and extents) and, once the
// level's entities play the game's animations, every animation's boxes before the models
// sample mod changes them on frame 165, the player switches the mod off in the console on
// frame 190, and the stand-in checks that every model the game had is as before, then again
// once the loader has shut down; what it sees is told on standard error ("standin-game: ...").
#pragma once

namespace Standin {

class GameImage;

namespace ModelPlayer {

constexpr int kKeepFrame = 160;
constexpr int kOffFrame = 190;
constexpr int kOffCheckFrame = 192;

void BeforeFrame(const GameImage& image, int frame);
void AfterFrame(const GameImage& image, int frame);
// Also the game's exit for its animations: they are freed after the check.
void AfterShutdown(const GameImage& image);

}  // namespace ModelPlayer

}  // namespace Standin
