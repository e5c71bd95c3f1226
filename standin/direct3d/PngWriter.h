// A PNG of 8-bit RGBA pixels, as a person's image viewer and a test's decoder read it: the
// signature, IHDR, one IDAT of the zlib-compressed rows (each with filter byte 0), IEND.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Standin::Png {

// The file's bytes for width x height pixels of four bytes each (R, G, B, A), rows top down;
// empty when the size is 0, does not match the pixels or does not fit a PNG.
std::vector<uint8_t> Encode(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba);

// Encode written to the path; false when there was nothing to write or the file could not be
// written whole.
bool Write(const std::string& path, uint32_t width, uint32_t height,
           const std::vector<uint8_t>& rgba);

}  // namespace Standin::Png
