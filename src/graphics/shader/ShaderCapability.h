// The "shader" capability: the ShaderInterface table over the shader records and the draw
// queue. The table keeps its operations after shutdown, which frees the shaders.
#pragma once

#include "api/OxelHost.h"

namespace ShaderCapability {

// Fills the table and logs that it is installed.
bool Install();
// Every shader deleted from the device and forgotten, the white texture released.
void Shutdown();
// A mod's unload: its shaders deleted from the device and forgotten.
void DropMod(ModHandle& handle);

const ::ShaderInterface& Table();

}  // namespace ShaderCapability
