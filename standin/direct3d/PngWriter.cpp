// PNG chunks with their big-endian lengths and CRC-32s; zlib compresses the image data.
#include "PngWriter.h"

#include <zlib.h>

#include <cstdio>
#include <limits>

namespace Standin::Png {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kBitDepth = 8;
constexpr uint8_t kColourTypeRgba = 6;
constexpr uint8_t kFilterNone = 0;
// A chunk's length is a 31-bit number.
constexpr size_t kLongestChunk = 0x7FFFFFFF;

// Shifting puts the top byte first whatever the host's byte order: 640 goes out as 00 00 02 80.
void PutWord(std::vector<uint8_t>& out, uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(word >> shift));
}

// Length, type, data and the CRC-32 of type and data.
void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data) {
    PutWord(out, static_cast<uint32_t>(data.size()));
    // Kept as an index because the inserts may move the vector's storage. The checksum starts
    // here, leaving out the length.
    const size_t typeAt = out.size();
    // The array's fifth character is the literal's closing null, which stays out of the file.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    PutWord(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<uint8_t> Encode(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
    if (width == 0 || height == 0 || width > kLongestChunk || height > kLongestChunk) return {};
    // Widened before multiplying: with both sides at most 2^31 - 1, the full product stays below
    // 2^64 and cannot wrap into a false match.
    const uint64_t rowBytes = uint64_t{width} * 4;
    if (rgba.size() != rowBytes * height) return {};
    const uint64_t filteredBytes = (rowBytes + 1) * height;
    // uLong has 32 bits on some platforms; halving its limit leaves room for the margin
    // compressBound adds.
    if (filteredBytes > std::numeric_limits<uLong>::max() / 2) return {};

    std::vector<uint8_t> filtered;
    filtered.reserve(static_cast<size_t>(filteredBytes));
    for (uint32_t row = 0; row < height; ++row) {
        // Each row has its own filter byte, so a 2 x 2 picture takes 2 * (1 + 8) = 18 bytes.
        filtered.push_back(kFilterNone);
        const auto begin = rgba.begin() + static_cast<ptrdiff_t>(rowBytes * row);
        filtered.insert(filtered.end(), begin, begin + static_cast<ptrdiff_t>(rowBytes));
    }
    // Holds the room available going into compress2 and the bytes used coming out, hence the
    // resize afterwards.
    uLongf compressedBytes = compressBound(static_cast<uLong>(filtered.size()));
    std::vector<uint8_t> compressed(compressedBytes);
    if (compress2(compressed.data(), &compressedBytes, filtered.data(),
                  static_cast<uLong>(filtered.size()), Z_BEST_COMPRESSION) != Z_OK ||
        compressedBytes > kLongestChunk) {
        return {};
    }
    compressed.resize(compressedBytes);

    std::vector<uint8_t> header;
    PutWord(header, width);
    PutWord(header, height);
    header.insert(header.end(),
                  {kBitDepth, kColourTypeRgba, 0, 0, 0});  // deflate, adaptive, no interlace

    std::vector<uint8_t> file(std::begin(kSignature), std::end(kSignature));
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", compressed);
    PutChunk(file, "IEND", {});
    return file;
}

bool Write(const std::string& path, uint32_t width, uint32_t height,
           const std::vector<uint8_t>& rgba) {
    const std::vector<uint8_t> file = Encode(width, height, rgba);
    if (file.empty()) return false;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    const bool whole = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // The file is closed even after a short write, and a failing close counts too, since buffered
    // bytes may only reach the disk then. A failed write can leave a partial file.
    return std::fclose(out) == 0 && whole;
}

}  // namespace Standin::Png
