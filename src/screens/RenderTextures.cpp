#include "screens/RenderTextures.h"

namespace RenderTextures {

void* Resolve(void*) { return nullptr; }
void* White() { return nullptr; }
void Forget() {}

}  // namespace RenderTextures
