// The HUD in the scripted session: the game reads its HUD script at its start and draws the HUD
// in every level frame. The ctrls sample mod changes the HUD's values and adds an image while
// the room objects level is up; the frame pictured at kPictureFrame shows the image, and after
// the player switches the mod off and after the loader's shutdown the stand-in checks that the
// HUD's block and its images are as they were before the mod's change.
#pragma once

namespace Standin {

class GameImage;

namespace HudPlayer {

constexpr int kPictureFrame = 960;
// Where the sample mod's image lands in the picture.
constexpr int kImageX = 320;
constexpr int kImageY = 24;

// The game's start, once it has read its data.
void StartGame(const GameImage& image);
void BeforeFrame(const GameImage& image, int frame);
void AfterFrame(const GameImage& image, int frame, void* device);
void AfterShutdown(const GameImage& image);
// The game's exit: the HUD's images freed.
void EndGame(const GameImage& image);

}  // namespace HudPlayer

}  // namespace Standin
