// The inventory in the scripted session: on the second level the game's pick-up puts a bonus
// into the player's inventory, the inventory sample mod widens it to eight slots, and the
// player switches the mod off in the console. The stand-in keeps the game's inventory code
// before the mod and the slots the game's code walks just before the switch-off, and checks
// after the switch-off and after the loader's shutdown that the code is the game's again and
// that the player's five slots hold what he carried ("standin-game: ..." on standard error).
#pragma once

namespace Standin {

class GameImage;

namespace InventoryPlayer {

constexpr int kPickUpFrame = 280;
constexpr int kOffFrame = 300;
constexpr int kOffCheckFrame = 302;

void BeforeFrame(const GameImage& image, int frame);
void AfterFrame(const GameImage& image, int frame);
void AfterShutdown(const GameImage& image);

}  // namespace InventoryPlayer

}  // namespace Standin
