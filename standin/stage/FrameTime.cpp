// The frame time where the game keeps it, and where the game state's routines read it.
#include "FrameTime.h"

#include "GameStateRoutines.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"

namespace Standin {

void SetFrameTime(const GameImage& image, float seconds) {
    *image.At<float>(kFrameTimeAddress) = seconds;
    GameState::SetFrameTime(seconds);
}

}  // namespace Standin
