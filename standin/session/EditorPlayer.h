// The level editor in the scripted session, after the play: the game opens its editor at
// kOpenFrame and runs the editor's frame (its entities, the world, the objects and the
// editor's drawing, each at its game address) every frame of the window; the player paints
// with the sample mod's brush; inside the window the mod is switched off, and the stand-in
// checks that the palette and the editor's key slot are the game's again. What it sees is
// told on standard error ("standin-game: ...").
#pragma once

#include <string>

namespace Standin {

class GameImage;

namespace EditorPlayer {

constexpr int kOpenFrame = 720;
constexpr int kCloseFrame = 880;

void BeforeFrame(const GameImage& image, int frame);
void AfterFrame(const GameImage& image, int frame);
// After the loader's shutdown: the palette and the key slot as the game made them.
void AfterShutdown(const GameImage& image);

}  // namespace EditorPlayer

}  // namespace Standin
