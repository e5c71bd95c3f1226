// The test a .bmp file from a mod passes before the system's bitmap call reads it: that call
// trusts the header and reads the colour table after it and every row of bits from the bits
// offset on, so each of those must lie inside the size the mod gave. Pure logic.
#pragma once

#include <cstdint>

namespace BannerBitmap {

// Where the parts of a checked file lie, as byte offsets into it.
struct Layout {
    static constexpr uint32_t kInfoOffset = 14;  // the BITMAPINFOHEADER, then the colour table
    uint32_t bitsOffset = 0;
    int32_t width = 0;
    int32_t height = 0;  // negative: rows from the top
    uint16_t bitCount = 0;
    uint32_t tableBytes = 0;  // colour table (and bit-field masks) after the header
    uint64_t bitsBytes = 0;   // every row, each padded to 4 bytes
};

// The widest and tallest banner taken: far beyond any launcher, far below what could wrap.
constexpr int32_t kMaxSide = 16384;

// nullptr when the size bytes at file are a bitmap the system can read whole from them, with
// layout filled; else why not. file must be readable for size bytes.
const char* Check(const uint8_t* file, uint32_t size, Layout& layout);

}  // namespace BannerBitmap
