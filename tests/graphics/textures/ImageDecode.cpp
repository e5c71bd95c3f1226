// The three decoders behind ImageDecode.h.
#include "ImageDecode.h"

#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

// Reads in two steps through libpng's simplified interface: the first call parses the header and
// fills in the size, the second converts the pixels into the buffer sized in between.
DecodedImage DecodePng(const std::string& path) {
    DecodedImage image;
    png_image png{};
    // libpng refuses the struct unless its version is set and the rest starts zeroed.
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        image.error = png.message;
        return image;
    }
    // Must be set before the size is computed and the pixels read, since both follow it: an 8 by 8
    // picture needs 8 * 8 * 4 = 256 bytes.
    png.format = PNG_FORMAT_RGBA;
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0) {
        image.error = png.message;
        png_image_free(&png);
        return image;
    }
    image.ok = true;
    image.width = png.width;
    image.height = png.height;
    return image;
}

DecodedImage DecodeBmpOrJpeg(const std::string& path) {
    DecodedImage image;
    int width = 0;
    int height = 0;
    int components = 0;
    // The final 4 asks for RGBA whatever the file stores; components receives the file's own
    // channel count.
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &components, 4);
    if (pixels == nullptr) {
        image.error = stbi_failure_reason();
        return image;
    }
    image.ok = true;
    image.width = static_cast<uint32_t>(width);
    image.height = static_cast<uint32_t>(height);
    // Widening before multiplying keeps the byte count out of int arithmetic. The pixels are
    // copied because stb_image's buffer is freed next.
    image.rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return image;
}

DecodedImage DecodeTiff(const std::string& path) {
    DecodedImage image;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) {
        image.error = "libtiff cannot open it";
        return image;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
    // The top left orientation puts the top row first, as DecodedImage promises; libtiff's plain
    // RGBA read starts at the bottom.
    if (TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0) !=
        1) {
        image.error = "libtiff cannot read its pixels";
        TIFFClose(tiff);
        return image;
    }
    TIFFClose(tiff);
    // Each raster value packs red in its low byte and alpha in its high one, so 0xFF2040E0 becomes
    // E0, 40, 20, FF.
    for (uint32_t value : raster) {
        image.rgba.insert(image.rgba.end(),
                          {static_cast<uint8_t>(TIFFGetR(value)), static_cast<uint8_t>(TIFFGetG(value)),
                           static_cast<uint8_t>(TIFFGetB(value)), static_cast<uint8_t>(TIFFGetA(value))});
    }
    image.ok = true;
    image.width = width;
    image.height = height;
    return image;
}

std::string FileStart(const std::string& path, size_t count) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes(count, '\0');
    file.read(&bytes[0], static_cast<std::streamsize>(count));
    // Trims to what was read: 3 bytes when 8 are asked of a 3-byte file, none when it did not
    // open.
    bytes.resize(static_cast<size_t>(file.gcount()));
    return bytes;
}
