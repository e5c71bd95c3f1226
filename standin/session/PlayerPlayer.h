// The player's window of the scripted session (frames 320 to 399 of the second level): the
// stand-in keeps the player's think and kill routines as the game gave them, the player types
// the sample mod's console command (the mod drives him for a few frames, stands in front of
// his death and keeps him from walking for a few more), then switches the mod off while it
// still stands in front of his death. After the switch-off and after the loader's shutdown the
// stand-in checks that his routines are the game's again; what it sees is told on standard
// error ("standin-game: ...").
#pragma once

namespace Standin {

class GameImage;

namespace PlayerPlayer {

constexpr int kKeepFrame = 320;
constexpr int kCommandFrame = 322;
constexpr int kOffFrame = 360;
constexpr int kOffCheckFrame = 362;
constexpr int kLastFrame = 399;

void BeforeFrame(const GameImage& image, int frame);
void AfterFrame(const GameImage& image, int frame);
// Before the game frees its level at its exit.
void AfterShutdown(const GameImage& image);

}  // namespace PlayerPlayer

}  // namespace Standin
