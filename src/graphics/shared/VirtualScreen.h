// The 640 x 480 virtual screen that mods draw on in 2-D, scaled to the game's back buffer.
// x runs to the right in both orientations; text, rectangles, quads and sprite-font texts
// count y upward from the bottom edge, sprites and the cursor downward from the top. Each
// axis scales on its own, by 1 when the back buffer gives no size on it.
#pragma once

#include <cstdint>

struct VirtualScreen {
    static constexpr float kWidth = 640.0f;
    static constexpr float kHeight = 480.0f;

    float sx = 1.0f;
    float sy = 1.0f;

    // The factors for a back buffer of width x height pixels (either may be unknown, 0).
    static VirtualScreen For(int32_t width, int32_t height) {
        VirtualScreen screen;
        if (width >= 1) screen.sx = static_cast<float>(width) / kWidth;
        if (height >= 1) screen.sy = static_cast<float>(height) / kHeight;
        return screen;
    }

    struct Point {
        float x;
        float y;
    };

    // A virtual point with y upward from the bottom, in back-buffer pixels (y downward). The
    // bottom edge is 480 virtual pixels down, which is the back buffer's height when it has one.
    Point FromBottom(float x, float y) const { return {x * sx, (kHeight - y) * sy}; }
    // A virtual point with y downward from the top, in back-buffer pixels.
    Point FromTop(float x, float y) const { return {x * sx, y * sy}; }
    // An extent, in back-buffer pixels.
    Point Extent(float width, float height) const { return {width * sx, height * sy}; }
};
