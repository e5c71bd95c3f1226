// The scene sample mod in the scripted session's second level: the player switches it off early
// in the menus, on again in the level at kOnFrame and off once more at kOffFrame. While it runs
// the frames' camera, particles and sounds are reported, and a frame is pictured; after its
// switch-off and after the loader's shutdown the stand-in checks that the camera's values, the
// particle allocator pointers and the look-at pointer are as before and that none of its voices
// plays. What it sees is told on standard error ("standin-game: ...").
#pragma once

namespace Standin {

class GameImage;

namespace ScenePlayer {

constexpr int kAwayFrame = 5;
constexpr int kOnFrame = 400;
constexpr int kPictureFrame = 406;
constexpr int kOffFrame = 470;
constexpr int kOffCheckFrame = 473;

// Before the frame's tick: the player's console lines.
void BeforeFrame(const GameImage& image, int frame);
// After the frame: what the frame made of the camera, the particles and the sounds.
void AfterFrame(const GameImage& image, int frame);
// Once the loader has shut down: the game's own pointers are back.
void AfterShutdown(const GameImage& image);

}  // namespace ScenePlayer

}  // namespace Standin
