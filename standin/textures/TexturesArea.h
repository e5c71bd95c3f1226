// The routine groups of the game's textures, each defined in the file of the routines it offers
// and gathered by TexturesArea.cpp.
#pragma once

#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

// LoadOrFindTexture, Texture_Construct, Texture_Upload and Texture_Release.
std::vector<Routine> TextureRoutines();

}  // namespace Standin
