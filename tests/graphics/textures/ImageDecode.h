// Reading back the image files the loader wrote, with decoders other than the writer's own:
// libpng for PNG, stb_image for BMP and JPEG, libtiff's RGBA reader for TIFF.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DecodedImage {
    bool ok = false;
    std::string error;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;  // rows from the top
};

DecodedImage DecodePng(const std::string& path);
DecodedImage DecodeBmpOrJpeg(const std::string& path);
DecodedImage DecodeTiff(const std::string& path);
// The first bytes of a file, for telling the containers apart; empty when unreadable.
std::string FileStart(const std::string& path, size_t count);
