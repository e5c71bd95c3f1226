// Textures found by their file name for models: the game's texture-by-name routine asked once
// per name, its finds kept until uninstall. Names compare exactly, case and all. A find for
// which the game took a reference (it loaded the texture) is the mods' that were handed it:
// the reference goes back, and the find is forgotten, when the last of them unloads.
#pragma once

#include <string>

#include "api/OxelHost.h"
#include "graphics/shared/GameTexture.h"

namespace ModelTextures {

// The texture of that name for the mod: a cached find, else the game's answer (kept when
// there is one); null for "" or when the game has none.
GameTexture* ByName(const std::string& name, ModHandle* holder);
// The mod's hold on its finds let go; the references no mod holds any more given back.
void DropMod(ModHandle* holder);
// The cache emptied.
void Forget();

}  // namespace ModelTextures
