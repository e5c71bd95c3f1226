// The stand-in device's rasteriser: one recorded clear or draw onto a picture, as Direct3D 8's
// fixed-function pipeline would put it on an X8R8G8B8 back buffer: screen-space (XYZRHW)
// triangles, and untransformed ones brought to the screen and lit by FramePictureVertices,
// with texture stage 0, or the pixel shader bound, and alpha blending. Depth, fog and alpha
// test are not modelled, so triangles cover one another in the order drawn; untransformed ones
// are culled.
#pragma once

#include <cstdint>
#include <vector>

#include "Direct3D.h"

namespace Standin::FramePictureRaster {

// Pixels as D3DCOLOR words (A, R, G, B from the top byte), rows top down; alpha stays 0xFF,
// as a back buffer without alpha reads.
struct Target {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;
};

void Clear(Target& target, const Direct3D::TargetClear& clear);

// False, drawing nothing, for a draw this rasteriser cannot render: blended positions,
// points or lines, vertices or indices short of what the primitives need, or a texture-stage
// operation or blend it does not know. The lights it could not apply are added to
// lightsLeftOut (when given).
bool Draw(Target& target, const Direct3D::Draw& draw, uint32_t* lightsLeftOut = nullptr);

}  // namespace Standin::FramePictureRaster
