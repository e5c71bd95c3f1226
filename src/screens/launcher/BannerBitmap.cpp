// The .bmp test. The first three checks (length, magic, bits offset) are the file's own; the
// rest make sure that what CreateDIBitmap reads after them (header, colour table, bits, a V5
// header's colour profile) is all there.
#include "BannerBitmap.h"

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
// A V5 header may name a colour profile, embedded or linked (a file name), by an offset from
// the header's start; the system reads it when the DC manages colours.
constexpr uint32_t kV5HeaderSize = 124;
constexpr uint32_t kColourSpaceField = 56;
constexpr uint32_t kProfileDataField = 112;
constexpr uint32_t kProfileSizeField = 116;
constexpr uint32_t kProfileLinked = 0x4C494E4B;    // "LINK"
constexpr uint32_t kProfileEmbedded = 0x4D424544;  // "MBED"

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

// The profile a V5 header names lies inside the file, a linked one's name with its zero.
// The header itself is known to lie inside the file's size bytes.
bool ProfileInside(const uint8_t* file, uint32_t size, uint32_t headerSize) {
    if (headerSize != kV5HeaderSize) return true;
    const uint8_t* header = file + kFileHeaderSize;
    const uint32_t type = Read<uint32_t>(header + kColourSpaceField);
    if (type != kProfileLinked && type != kProfileEmbedded) return true;
    const uint32_t offset = Read<uint32_t>(header + kProfileDataField);
    const uint32_t length = Read<uint32_t>(header + kProfileSizeField);
    if (length == 0 || uint64_t{kFileHeaderSize} + offset + length > size) return false;
    return type == kProfileEmbedded || std::memchr(header + offset, 0, length) != nullptr;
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
    if (!ProfileInside(file, size, header.size)) return "its colour profile lies outside it";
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
