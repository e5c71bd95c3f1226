// The stand-in device's rasteriser: one recorded clear or draw onto a picture, as Direct3D 8's
// fixed-function pipeline would put it on an X8R8G8B8 back buffer. Screen-space (XYZRHW)
// triangles only, with texture stage 0 and alpha blending; depth, culling, fog and alpha test
// are not modelled, which 2-D overlays turn off anyway.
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

// False, drawing nothing, for a draw this rasteriser cannot render: vertices not transformed,
// points or lines, vertices or indices short of what the primitives need, or a texture-stage
// operation or blend it does not know.
bool Draw(Target& target, const Direct3D::Draw& draw);

}  // namespace Standin::FramePictureRaster
