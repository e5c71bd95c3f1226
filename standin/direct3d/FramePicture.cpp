// A frame's clears and draws replayed in the order the device was given them.
#include "FramePicture.h"

#include <algorithm>
#include <cmath>

#include "FramePictureRaster.h"
#include "PngWriter.h"

namespace Standin {

namespace {

// Both sides are replaced together when either is 0, so a frame of 800 x 0 becomes 640 x 480, not
// 800 x 480.
constexpr uint32_t kGameWidth = 640;
constexpr uint32_t kGameHeight = 480;
constexpr uint32_t kBlack = 0xFF000000;
// Larger back buffers than this are no game's; a wild size must not take the memory.
constexpr uint32_t kLargestSide = 8192;

}  // namespace

FramePicture FramePicture::Of(const Direct3D::FrameRecord& frame) {
    FramePictureRaster::Target target;
    const bool sized = frame.width > 0 && frame.height > 0;
    // Each side is limited on its own: 10000 x 600 becomes 8192 x 600.
    target.width = std::min(sized ? frame.width : kGameWidth, kLargestSide);
    target.height = std::min(sized ? frame.height : kGameHeight, kLargestSide);
    target.pixels.assign(static_cast<size_t>(target.width) * target.height, kBlack);

    FramePicture picture;
    size_t nextClear = 0;
    // Applies the clears due before the given draw. The cursor only moves forward, so each clear
    // runs at most once, and the clears have to be in rising order of beforeDraw. With clears at
    // 0, 0 and 2 and three draws, the order is clear, clear, draw 0, draw 1, clear, draw 2.
    const auto clearUpTo = [&](size_t draw) {
        for (; nextClear < frame.clears.size() && frame.clears[nextClear].beforeDraw <= draw;
             ++nextClear) {
            FramePictureRaster::Clear(target, frame.clears[nextClear]);
        }
    };
    for (size_t i = 0; i < frame.draws.size(); ++i) {
        clearUpTo(i);
        // A draw that answers false has painted nothing, so the replay goes on with the next one
        // and only the count tells of it.
        if (!FramePictureRaster::Draw(target, frame.draws[i], &picture.lightsLeftOut_)) {
            ++picture.leftOut_;
        }
    }
    // Clears recorded after the last draw are still due, as are those of a frame with no draws at
    // all.
    clearUpTo(frame.draws.size());

    picture.width_ = target.width;
    picture.height_ = target.height;
    picture.number_ = frame.number;
    picture.pixels_ = std::move(target.pixels);
    return picture;
}

std::optional<FramePicture> FramePicture::LastPresented(void* device) {
    const Direct3D::DeviceRecord* record = Direct3D::Device(device);
    if (record == nullptr || !record->presented) return {};
    return Of(*record->presented);
}

uint32_t FramePicture::Pixel(int32_t x, int32_t y) const {
    // The signs are tested before the casts, which would turn a negative coordinate into a huge
    // unsigned one.
    if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= width_ ||
        static_cast<uint32_t>(y) >= height_) {
        return 0;
    }
    return pixels_[static_cast<size_t>(y) * width_ + static_cast<uint32_t>(x)];
}

uint32_t FramePicture::Mean::Colour() const {
    if (pixels == 0) return 0;
    const auto byte = [](double value) {
        return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0, 255.0)));
    };
    // The alpha is full whatever was averaged, so 0 can only mean that there were no pixels, while
    // a black region gives 0xFF000000.
    return kBlack | byte(red) << 16 | byte(green) << 8 | byte(blue);
}

FramePicture::Mean FramePicture::MeanOf(int32_t x, int32_t y, int32_t width, int32_t height) const {
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    // The sum is made in 64 bits so that a large x and width cannot overflow. With x = -10 and
    // width = 30 the columns are 0 to 19; a negative or wholly outside rectangle leaves the loops
    // empty.
    const int64_t right = std::min<int64_t>(int64_t{x} + width, width_);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + height, height_);
    Mean mean;
    for (int64_t row = top; row < bottom; ++row) {
        for (int64_t column = left; column < right; ++column) {
            const uint32_t pixel = pixels_[static_cast<size_t>(row) * width_ + column];
            mean.red += (pixel >> 16) & 0xFF;
            mean.green += (pixel >> 8) & 0xFF;
            mean.blue += pixel & 0xFF;
            ++mean.pixels;
        }
    }
    // Until here the channels hold sums; with no pixel they stay 0 rather than being divided by 0.
    if (mean.pixels != 0) {
        mean.red /= mean.pixels;
        mean.green /= mean.pixels;
        mean.blue /= mean.pixels;
    }
    return mean;
}

bool FramePicture::WritePng(const std::string& path) const {
    std::vector<uint8_t> rgba;
    rgba.reserve(pixels_.size() * 4);
    // Shifts take the bytes out in the order red, green, blue, alpha, whatever the byte order of
    // the word in memory.
    for (uint32_t pixel : pixels_) {
        rgba.insert(rgba.end(),
                    {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                     static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 24)});
    }
    return Png::Write(path, width_, height_, rgba);
}

}  // namespace Standin
