// Textures found by their file name for models: the game's texture-by-name routine asked once
// per name, its finds kept until uninstall. Names compare exactly, case and all.
#pragma once

#include <string>

#include "graphics/shared/GameTexture.h"

// Addresses at the preferred base; shifted by the host's load delta before use.
namespace ModelTextureAddresses {
// A data word holding the game's texture-by-name routine: cdecl (name) -> GameTexture* or null.
constexpr uint32_t kTextureByName = 0x6912A4;
}  // namespace ModelTextureAddresses

namespace ModelTextures {

// The texture of that name: a cached find, else the game's answer (kept when there is one);
// null for "" or when the game has none.
GameTexture* ByName(const std::string& name);
// The cache emptied.
void Forget();

}  // namespace ModelTextures
