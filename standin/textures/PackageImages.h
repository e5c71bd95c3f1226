// Pictures the game's texture manager reads from files it does not hold itself: opened through
// Package_OpenFile at its address (so a detour placed there answers first, as the loader's
// PackageHook does with a mod's icon), read as an uncompressed 24- or 32-bit BMP and kept by
// name for the upload that follows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Standin::PackageImages {

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // R, G, B, A rows from the top
};

// Opens the file through the game's package routine of the image whose texture manager is at
// manager, and keeps its picture; false when no file answers or it is not such a BMP.
bool Load(const void* manager, const char* path);
// The picture kept under the name (slashes either way, any case), or null.
const Image* Find(const std::string& path);
// Decodes a BMP file's bytes; false when they are not an uncompressed 24- or 32-bit one.
bool Decode(const std::string& bytes, Image& image);
void Reset();

}  // namespace Standin::PackageImages
