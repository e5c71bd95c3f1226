// Until the draw hooks land: no watch, so a mod's draw leaves the renderer on its texture.
#include "graphics/models/TextureWatch.h"

namespace TextureWatch {

bool Place() { return false; }

bool Recorded(GameTexture*&) { return false; }

}  // namespace TextureWatch
