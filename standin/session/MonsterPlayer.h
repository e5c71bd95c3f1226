// The monsters in the scripted session: the game loads its monster level (whose room files name
// monsters, one of them the sample mod's kind) through its own level load; monsters spawn
// through the game's spawn routine, move by their movement kinds in the game's frame and touch
// the player; the sample mod kills one. The player switches the monsters sample mod off while
// the level is up, and the stand-in checks that every monster the game spawned runs the game's
// own routines after the switch-off, and after the loader's shutdown that no entity's routine
// and none of the game's monster routines points anywhere but into the game.
#pragma once

namespace Standin {

class GameImage;

namespace MonsterPlayer {

// The game reads its monster table early, as it reads its other data.
constexpr int kTableFrame = 6;
constexpr int kLoadFrame = 600;
constexpr int kOffFrame = 690;
constexpr int kOffCheckFrame = 692;
constexpr int kLastFrame = 719;

void BeforeFrame(const GameImage& image, int frame);
void AfterFrame(const GameImage& image, int frame);
void AfterShutdown(const GameImage& image);

}  // namespace MonsterPlayer

}  // namespace Standin
