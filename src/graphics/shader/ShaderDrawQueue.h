// The shader draw queue: mmd models drawn with the shaders the caller bound, sorted so that
// blend states, constant blocks, buffers, textures and colours change as seldom as possible;
// each item's matrices and colour go to the vertex constant registers the settings name.
#pragma once

#include <cstdint>
#include <vector>

#include "api/OxelHost.h"

namespace ShaderDrawQueue {

// How many vertex constant registers a vs.1.1 shader has; a mod's block must fit in them.
constexpr int32_t kVertexRegisters = 96;

// The number of items whose model could be drawn. Trusted callers only: each item's constants
// are read as they are.
int Draw(const DrawItem* items, int count);
// A mod's list: as Draw, but each constant block must lie within the registers and be readable
// whole; an item whose block is not is left undrawn. The items themselves must be checked.
int DrawChecked(const DrawItem* items, int count);

// The drawing order: the indexes of the items of at least 96 bytes, stably sorted by blend
// (signed), then constants, model, texture and colour (unsigned).
void Order(const DrawItem* items, int count, std::vector<uint32_t>& order);

// The vertex constant registers world x view x projection, world and the colour go to; -1:
// not uploaded.
struct Registers {
    int32_t worldViewProjection = 0;
    int32_t world = 4;
    int32_t colour = -1;
};
const Registers& Settings();
// False, nothing changed, when either is above 92 (four registers must fit); negative: -1.
bool SetMatrixRegisters(int32_t worldViewProjection, int32_t world);
// False when it is 96 or more; negative: -1.
bool SetColourRegister(int32_t reg);

// The 1 x 1 white texture for untextured ranges released and forgotten.
void ReleaseWhiteTexture();
// A device event: the white texture goes with a released device.
void OnDeviceEvent(DeviceEvent event, void* device);

}  // namespace ShaderDrawQueue
