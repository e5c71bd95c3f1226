// Until the assembler lands beside this code, no source assembles.
#include "graphics/shaders/ShaderSource.h"

namespace Shader {

bool FromSource(const char*, std::vector<uint32_t>& tokens) {
    tokens.clear();
    return false;
}

}  // namespace Shader
