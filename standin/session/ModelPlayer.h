// The game's models in the scripted session, frames 155 to 199: the game loads a box model
// for its second level on frame 155, the stand-in keeps every listed model's look (its mesh,
// its render data, kind, centre and extents) and, once the level's entities play the game's
// animations, every animation's boxes before the models
// sample mod changes them on frame 165, the player switches the mod off in the console on
// frame 190, and the stand-in checks that every model the game had is as before, then again
// once the loader has shut down; what it sees is told on standard error ("standin-game: ...").
#pragma once

namespace Standin {

class GameImage;

namespace ModelPlayer {

constexpr int kLoadFrame = 155;
constexpr int kKeepFrame = 160;
constexpr int kOffFrame = 190;
constexpr int kOffCheckFrame = 192;

void BeforeFrame(const GameImage& image, int frame);
void AfterFrame(const GameImage& image, int frame);
// Once the loader has shut down: the models and animations are checked, then the game frees
// them as it exits.
void AfterShutdown(const GameImage& image);

}  // namespace ModelPlayer

}  // namespace Standin
