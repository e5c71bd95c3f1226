// The textures render draws with: a mod's texture handle resolved against the game's texture
// list, and the white texture FillRect paints with, which belongs to the loader itself so no
// mod's unload and no texture the game frees can leave it dangling.
#pragma once

namespace RenderTextures {

// The game texture behind a mod's handle, or null when it is not a live texture.
void* Resolve(void* handle);
// The loader's 1 x 1 opaque white texture, made on first use (and again once the game has let
// it go); null without the textures capability.
void* White();
// The white texture given back to the game; called at render's uninstall.
void Forget();

}  // namespace RenderTextures
