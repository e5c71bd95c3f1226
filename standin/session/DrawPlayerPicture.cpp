// The expected places come from the camera's view and projection of the frame and the sample's
// placement in the camera's terms, never from the draws the device recorded, so a matrix the
// loader hands on wrongly moves a model away from where it is looked for.
#include "DrawPlayerPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "standin/models/ModelFile.h"
#include "standin/direct3d/FramePicture.h"
#include "standin/world/camera/Camera.h"

namespace Standin::DrawPlayerPicture {

namespace {

// The sample's placement: both models kAhead in front of the eye, the box kAside to the left,
// the pyramid (scaled by kPyramidScale) kAside to the right.
constexpr float kAhead = 10.0f;
constexpr float kAside = 3.0f;
constexpr float kPyramidScale = 3.0f;
// A point inside the pyramid (its base at z 0, its apex at z 0.5), so it lies inside its
// outline from any side.
constexpr float kInsidePyramid[3] = {0.0f, 0.0f, 0.15f};
// Past the pyramid to the right, where the frame holds nothing but the cleared screen (the
// game's own triangle and the other mods' drawing keep to the middle and the corners).
constexpr float kPastPyramid = kAside + 2.0f;

// What the sample draws the box with: its record's colour (no tint of all draws is set), one
// directional light of its own and the ambient colour.
constexpr uint32_t kBoxColour = 0xFFFF8040;
constexpr uint32_t kLightColour = 0xFFFFFFC0;
constexpr float kLightIntensity = 0.6f;
constexpr float kLightDirection[3] = {0.0f, -1.0f, 0.0f};
constexpr uint32_t kAmbient = 0xFF404040;
// The pyramid's vertices carry no colour and it is drawn unlit: white.
constexpr uint32_t kWhite = 0xFFFFFFFF;
// The game clears the frame to black.
constexpr uint32_t kCleared = 0xFF000000;

// Pixels looked at around each place, and how far a channel may stray from the expected value
// (the rasteriser rounds each channel once).
constexpr int32_t kSpan = 5;
constexpr double kTolerance = 3.0;

float Channel(uint32_t argb, int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; }

// The box's colour: its vertices are white and all its normals point one way; it turns about
// that axis, so each of them faces the light alike. Lit per channel (ambient plus the light's
// diffuse, clamped), then modulated by the record's colour.
uint32_t LitBox() {
    const ModelFile::Geometry box = ModelFile::OwnGeometry("models/box.mdl");
    const float* normal = box.vertexList.front().normal;
    float facing = 0.0f;
    for (int k = 0; k < 3; ++k) facing -= normal[k] * kLightDirection[k];
    facing = std::max(0.0f, facing);
    uint32_t out = 0xFF000000;
    for (int shift : {16, 8, 0}) {
        const float lit = std::min(
            1.0f, Channel(kAmbient, shift) + facing * kLightIntensity * Channel(kLightColour, shift));
        out |= static_cast<uint32_t>(std::lround(lit * Channel(kBoxColour, shift) * 255.0f)) << shift;
    }
    return out;
}

struct Look {
    const char* what;
    float x = 0, y = 0;
    bool inView = false;
    uint32_t expected = 0;
    uint32_t seen = 0;
    bool matches = false;
};

Look LookAt(const FramePicture& picture, const char* what, const float point[3],
            uint32_t expected) {
    Look look;
    look.what = what;
    look.expected = expected;
    look.inView = Camera::Project(point, look.x, look.y);
    if (!look.inView) return look;
    const int32_t x = static_cast<int32_t>(std::floor(look.x)) - kSpan / 2;
    const int32_t y = static_cast<int32_t>(std::floor(look.y)) - kSpan / 2;
    const FramePicture::Mean mean = picture.MeanOf(x, y, kSpan, kSpan);
    look.seen = mean.Colour();
    look.matches = mean.pixels == kSpan * kSpan &&
                   std::fabs(mean.red - ((expected >> 16) & 0xFF)) <= kTolerance &&
                   std::fabs(mean.green - ((expected >> 8) & 0xFF)) <= kTolerance &&
                   std::fabs(mean.blue - (expected & 0xFF)) <= kTolerance;
    return look;
}

std::string Told(const Look& look) {
    char text[160];
    if (!look.inView) {
        std::snprintf(text, sizeof text, "%s behind the eye", look.what);
    } else {
        std::snprintf(text, sizeof text, "%s at (%.0f, %.0f) %06X (expected %06X)", look.what,
                      look.x, look.y, look.seen & 0xFFFFFF, look.expected & 0xFFFFFF);
    }
    return text;
}

}  // namespace

Seen Check(const FramePicture& picture) {
    // The camera's axes are the view's columns, the eye its translation turned back.
    const Scene::Matrix& view = Camera::Seen().view;
    float eye[3], forward[3], right[3];
    for (int k = 0; k < 3; ++k) {
        right[k] = view[k * 4 + 0];
        forward[k] = view[k * 4 + 2];
        eye[k] = -(view[12] * view[k * 4 + 0] + view[13] * view[k * 4 + 1] +
                   view[14] * view[k * 4 + 2]);
    }
    float box[3], pyramid[3], empty[3];
    for (int k = 0; k < 3; ++k) {
        const float ahead = eye[k] + kAhead * forward[k];
        box[k] = ahead - kAside * right[k];
        pyramid[k] = ahead + kAside * right[k] + kPyramidScale * kInsidePyramid[k];
        empty[k] = ahead + kPastPyramid * right[k];
    }
    const Look looks[] = {LookAt(picture, "the box", box, LitBox()),
                          LookAt(picture, "the pyramid", pyramid, kWhite),
                          LookAt(picture, "nothing", empty, kCleared)};
    std::string line;
    bool all = true;
    for (const Look& look : looks) {
        line += (line.empty() ? "" : ", ") + Told(look);
        all = all && look.matches;
    }
    return Seen{
        line + (all ? ": as" : ": not as") + " the transforms, the tint and the light put them",
        all};
}

}  // namespace Standin::DrawPlayerPicture
