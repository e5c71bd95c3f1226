// The game's globals and the records they point at, set up in the image's data section when
// it is mapped and let go when it is unmapped.
#pragma once

namespace Standin {

class GameImage;

void SetUpGlobals(const GameImage& image);
void TearDownGlobals();

// The frame time the game's main loop would set before its next tick; 0 when mapped.
void SetFrameTime(const GameImage& image, float seconds);

}  // namespace Standin
