// Shader source text to tokens: through d3dx8.dll's D3DXAssembleShader when the game's folder
// or the system folder has it, else (or when it refuses the source) the loader's own assembler.
#pragma once

#include <cstdint>
#include <vector>

namespace Shader {

// False for a null or empty source and for a source neither assembler takes (logged).
bool FromSource(const char* source, std::vector<uint32_t>& tokens);

}  // namespace Shader
