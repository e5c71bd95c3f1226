// The drawing of models in the scripted session, frames 560 to 599 in the second level: the
// stand-in keeps which model each room shows, the drawing sample mod draws models of its own
// and of the game into the frames and gives a room another model, the frame at kPictureFrame
// is pictured and read where the models must show, the player switches the mod off in the console on frame 590 and the stand-in
// checks that every room shows the model it showed before, that the room model's normals and
// colours are as before and which model-renderer slots are not the game's, then again once the
// loader has shut down; what it sees is told on standard error ("standin-game: ...").
#pragma once

namespace Standin {

class GameImage;

namespace DrawPlayer {

constexpr int kKeepFrame = 560;
constexpr int kPictureFrame = 580;
constexpr int kOffFrame = 590;
constexpr int kOffCheckFrame = 592;

void BeforeFrame(const GameImage& image, int frame);
void AfterFrame(const GameImage& image, int frame);
// Once the loader has shut down: the rooms' models checked again.
void AfterShutdown(const GameImage& image);

}  // namespace DrawPlayer

}  // namespace Standin
