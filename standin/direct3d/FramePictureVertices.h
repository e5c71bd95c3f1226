// The stand-in device's vertex processing for the frame picture: a draw's vertices brought to
// the screen as Direct3D 8's fixed-function pipeline would, untransformed ones through the
// world, view and projection transforms and lit by up to eight directional and point lights,
// or through the vertex shader bound. Spot lights and lights past the eighth are not applied;
// the count of such lights is kept.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Direct3D.h"

namespace Standin::FramePictureVertices {

struct Colour {
    float r, g, b, a;
};

// What a pixel shader reads of a vertex: oD0 and oD1, then oT0 to oT3.
using Attributes = std::array<std::array<float, 4>, 6>;

// One vertex on the screen: x to the right, y down, in pixels of the target.
struct ScreenVertex {
    float x, y;
    bool visible;  // in front of the camera
    Colour diffuse;
    float u, v;
    Attributes attributes;
};

struct Processed {
    std::vector<ScreenVertex> vertices;
    bool untransformed = false;
    uint32_t lightsLeftOut = 0;
};

// Every vertex of the draw, or nothing for a vertex format the picture cannot read. A draw
// with a vertex shader bound runs it on every vertex: its oPos is taken through the perspective
// divide to the screen, oD0 is the diffuse colour and oT0 the texture coordinates.
std::optional<Processed> Process(const Direct3D::Draw& draw, uint32_t width, uint32_t height);

Colour FromArgb(uint32_t argb);

}  // namespace Standin::FramePictureVertices
