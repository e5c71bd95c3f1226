// The .bmp test. The first three checks are those the launcher has always made; the rest make
// sure that what CreateDIBitmap reads after them (header, colour table, bits) is all there.
#include "screens/BannerBitmap.h"

#include <cstring>

namespace BannerBitmap {

namespace {

constexpr uint16_t kMagic = 0x4D42;  // "BM"
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kBitsOffsetField = 10;
// BITMAPINFOHEADER and its longer forms (with masks, V4, V5); not the old core header.
constexpr uint32_t kHeaderSizes[] = {40, 52, 56, 108, 124};
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kMaxColours = 256;

// BITMAPINFOHEADER as the file holds it, little-endian.
struct InfoHeader {
    uint32_t size;         // +0
    int32_t width;         // +4
    int32_t height;        // +8
    uint16_t planes;       // +12
    uint16_t bitCount;     // +14
    uint32_t compression;  // +16
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;      // +32
    uint32_t clrImportant;
};
static_assert(sizeof(InfoHeader) == kInfoHeaderSize);

template <typename T>
T Read(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

bool KnownHeaderSize(uint32_t size) {
    for (uint32_t known : kHeaderSizes) {
        if (size == known) return true;
    }
    return false;
}

bool KnownBitCount(uint16_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

const char* Check(const uint8_t* file, uint32_t size, Layout& layout) {
    if (file == nullptr || size <= 53) return "shorter than a bitmap's headers";
    if (Read<uint16_t>(file) != kMagic) return "not a bitmap (no BM)";
    const uint32_t bitsOffset = Read<uint32_t>(file + kBitsOffsetField);
    if (bitsOffset >= size) return "its bits start past its end";

    const InfoHeader header = Read<InfoHeader>(file + kFileHeaderSize);
    if (!KnownHeaderSize(header.size)) return "an unknown bitmap header";
    if (uint64_t{kFileHeaderSize} + header.size > size) return "its header runs past its end";
    if (header.planes != 1 || !KnownBitCount(header.bitCount)) return "an unknown pixel format";
    const bool bitFields = header.compression == kBiBitfields &&
                           (header.bitCount == 16 || header.bitCount == 32);
    if (header.compression != kBiRgb && !bitFields) return "a compression it cannot check";
    if (header.width <= 0 || header.width > kMaxSide || header.height == 0 ||
        header.height < -kMaxSide || header.height > kMaxSide) {
        return "an absurd size";
    }

    // The colour table: every colour the pixels can name (or as many as it says, no more),
    // and the three masks of bit fields when the header itself has no room for them.
    uint32_t colours = header.clrUsed;
    if (header.bitCount <= 8) {
        const uint32_t most = 1u << header.bitCount;
        if (colours > most) return "more colours than its pixels can name";
        if (colours == 0) colours = most;
    } else if (colours > kMaxColours) {
        return "an absurd colour table";
    }
    uint32_t tableBytes = colours * 4;
    if (bitFields && header.size == kInfoHeaderSize) tableBytes += 12;
    if (uint64_t{kFileHeaderSize} + header.size + tableBytes > bitsOffset) {
        return "its colour table runs into its bits or past its end";
    }

    const uint64_t stride = (uint64_t(header.width) * header.bitCount + 31) / 32 * 4;
    const uint64_t rows = header.height < 0 ? uint64_t(-int64_t{header.height})
                                            : uint64_t(header.height);
    const uint64_t bitsBytes = stride * rows;
    if (bitsOffset + bitsBytes > size) return "its bits run past its end";

    layout.bitsOffset = bitsOffset;
    layout.width = header.width;
    layout.height = header.height;
    layout.bitCount = header.bitCount;
    layout.tableBytes = tableBytes;
    layout.bitsBytes = bitsBytes;
    return nullptr;
}

}  // namespace BannerBitmap
