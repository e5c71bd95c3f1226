// The room objects in the scripted session: the game loads its ctrl level (whose room files
// hold doors, a ladder, a lift, a belt, platforms, a note and a block naming the sample mod's
// kind) through its own level load; the ctrls think and the player's walk touches the door and
// the note. The player switches the ctrls sample mod off while the level is up, and the
// stand-in checks after the switch-off and after the loader's shutdown that the ctrl records
// still live are as the game made them (but for its own play), that every ctrl runs the game's
// own routines and that the game's ctrl routines and free routine pointer are as they were.
#pragma once

namespace Standin {

class GameImage;

namespace CtrlPlayer {

constexpr int kLoadFrame = 900;
// After the sample mod made its ctrls in the first room, while the player is still there.
constexpr int kMadeFrame = 930;
constexpr int kOffFrame = 990;
constexpr int kOffCheckFrame = 992;
constexpr int kLastFrame = 1019;

void BeforeFrame(const GameImage& image, int frame);
void AfterFrame(const GameImage& image, int frame);
// Another window of the session frees the level: the records are checked now, while they
// live; after the loader's shutdown only the ctrl routines are.
void LevelLeaving(const GameImage& image, int frame);
// Before the game lets its level go as it exits.
void AfterShutdown(const GameImage& image);

}  // namespace CtrlPlayer

}  // namespace Standin
