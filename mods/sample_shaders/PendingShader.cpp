/* Stands in for shader.cpp until the shader interface's steps are merged: no quad yet. */
#include "SampleShaders.h"

namespace SampleShaders {

int StartShaders() { return 1; }
void DrawShaders() {}

}  // namespace SampleShaders
