// The bonuses in the scripted session: the game reads its bonus table early (the sample mod's
// type waits for it), the player walks over the bonuses of the second level and picks them
// up through the game's own touch routine, the player switches the bonuses sample mod off
// while the level is up, and the stand-in checks that the game's type table is as the game
// read it (the mod's type cleared) after the switch-off and after the loader's shutdown.
#pragma once

namespace Standin {

class GameImage;

namespace BonusPlayer {

constexpr int kTableFrame = 5;
constexpr int kOffFrame = 260;
constexpr int kOffCheckFrame = 262;
constexpr int kLastFrame = 279;

void BeforeFrame(const GameImage& image, int frame);
void AfterFrame(const GameImage& image, int frame);
// Once the loader has shut down: the table is checked again, then the game frees its bonus
// resources as it exits.
void AfterShutdown(const GameImage& image);

}  // namespace BonusPlayer

}  // namespace Standin
