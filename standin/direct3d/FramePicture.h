// The picture of one frame a stand-in device presented: its back buffer cleared and drawn as
// the device recorded it, for a test to read pixels and regions of and for a person to look
// at as a PNG. Pixels are D3DCOLOR words (0xAARRGGBB, alpha 0xFF), x to the right and y down
// from the top-left corner of the back buffer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Direct3D.h"

namespace Standin {

class FramePicture {
public:
    // A back buffer of this size without a Clear: black. A frame that gives no size is taken
    // as the game's 640 x 480.
    static FramePicture Of(const Direct3D::FrameRecord& frame);
    // The frame the device presented last; nothing for a device that is not the stand-in's or
    // has presented none.
    static std::optional<FramePicture> LastPresented(void* device);

    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    // The device's present count at this frame.
    uint32_t Number() const { return number_; }
    // Draws the rasteriser could not render (they are left out of the picture).
    uint32_t LeftOut() const { return leftOut_; }
    // Lights in force for drawn models that the picture did not apply: spot lights and any
    // past the eighth, counted once a draw.
    uint32_t LightsLeftOut() const { return lightsLeftOut_; }

    // 0 outside the picture.
    uint32_t Pixel(int32_t x, int32_t y) const;

    // The mean of the pixels of a rectangle, clipped to the picture.
    struct Mean {
        double red = 0, green = 0, blue = 0;
        uint32_t pixels = 0;
        // As a D3DCOLOR, each channel rounded; 0 when the rectangle holds no pixel.
        uint32_t Colour() const;
    };
    Mean MeanOf(int32_t x, int32_t y, int32_t width, int32_t height) const;

    // As an 8-bit RGBA PNG; false when the file could not be written.
    bool WritePng(const std::string& path) const;

private:
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t number_ = 0;
    uint32_t leftOut_ = 0;
    uint32_t lightsLeftOut_ = 0;
    std::vector<uint32_t> pixels_;
};

}  // namespace Standin
