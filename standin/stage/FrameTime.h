// The frame time the game's main loop sets before each tick.
#pragma once

namespace Standin {

class GameImage;

// The frame time the game's main loop would set before its next tick; 0 when mapped.
void SetFrameTime(const GameImage& image, float seconds);

}  // namespace Standin
