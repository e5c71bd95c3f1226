// The player at the loader's mod screen in the scripted session: on set frames the game's
// window comes to the front, F10 opens the screen, the arrows pick the Sample Follower,
// Return switches it off, a click on the screen's button switches it on again, one frame of
// the screen is kept as a picture, and F10 closes it. Keys, buttons and the cursor are the
// player's hands as the system reports them (PosixWindows).
#pragma once

#include <string>

namespace Standin {

class GameImage;

namespace ModScreenPlayer {

// The frame of the open screen, after both switches, whose picture the session keeps.
constexpr int kPictureFrame = 134;

// Before the frame's tick: the keys and the cursor as the player holds them on this frame.
void BeforeFrame(const GameImage& image, int frame);
// After the frame is drawn: what the game sees of the screen, told on standard error.
void AfterFrame(const GameImage& image, int frame);

}  // namespace ModScreenPlayer

}  // namespace Standin
