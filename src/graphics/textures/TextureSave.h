// A texture's pixels written to an image file at a mod's request. The file is made beside
// the target under a temporary name and moved over it only once the encoder committed, so
// a failure never leaves a part of an image where a good file was.
#pragma once

#include <string>

#include "graphics/shared/GameTexture.h"
#include "platform/Platform.h"

struct ModHandle;

namespace TextureSave {

// The container the path's last extension names (ASCII case ignored): .bmp, .jpg/.jpeg,
// .tif/.tiff, and PNG for anything else or none.
Platform::ImageContainer ContainerFor(const std::string& path);

// Saves a resolved texture (null: none) to path, which must lead to a file under the game
// folder (WritePath); 1, or 0 with the mod's last error set.
int Save(ModHandle* handle, GameTexture* texture, const char* path);

}  // namespace TextureSave
