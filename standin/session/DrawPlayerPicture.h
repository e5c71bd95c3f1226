// The pictured frame of the drawing window read back: where the drawing sample's placement puts
// the game's box and the sample's pyramid under the frame's view and projection, the picture
// must show them in the colours their tint and light give, and the clear colour between them.
#pragma once

#include <string>

namespace Standin {

class GameImage;
class FramePicture;

namespace DrawPlayerPicture {

struct Seen {
    // One line for the session's output, ending in "as the transforms, the tint and the light
    // put them" or "not as the transforms, the tint and the light put them".
    std::string line;
    bool asPut = false;
};

Seen Check(const FramePicture& picture);

}  // namespace DrawPlayerPicture

}  // namespace Standin
