// Render's textures. A handle from a mod is a texture only while the game's list holds it.
#include "screens/RenderTextures.h"

#include "graphics/TextureSnapshot.h"

namespace RenderTextures {

void* Resolve(void* handle) { return TextureSnapshot::Resolve(handle); }
void* White() { return nullptr; }
void Forget() {}

}  // namespace RenderTextures
