// Image files on the POSIX side: PNG, BMP and JPEG through stb_image_write into memory, then
// one checked write and fsync; TIFF through libtiff, flushed before it counts as written.
// The pixels arrive in WIC's B, G, R, A order and go back to R, G, B, A for these encoders.
// A test may make the next write stop part of the way, as an encoder failing half-way does.
#include <fcntl.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/posix/PosixControl.h"
#include "platform/posix/PosixState.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

constexpr int kJpegQuality = 90;

std::mutex injectedLock;
int64_t keptBytesOfNextWrite = -1;  // -1: no failure injected

// The bytes the next write keeps before it fails; -1 when it is to succeed. Used up here.
int64_t TakeInjectedFailure() {
    std::lock_guard<std::mutex> guard(injectedLock);
    const int64_t kept = keptBytesOfNextWrite;
    keptBytesOfNextWrite = -1;
    return kept;
}

void Append(void* context, void* data, int size) {
    auto* bytes = static_cast<std::string*>(context);
    bytes->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// R, G, B, A (four components) or R, G, B (three) from B, G, R, A.
std::vector<uint8_t> ToRgb(const uint8_t* bgra, size_t pixels, int components) {
    std::vector<uint8_t> out(pixels * static_cast<size_t>(components));
    uint8_t* to = out.data();
    for (size_t i = 0; i < pixels; ++i, bgra += 4, to += components) {
        to[0] = bgra[2];
        to[1] = bgra[1];
        to[2] = bgra[0];
        if (components == 4) to[3] = bgra[3];
    }
    return out;
}

bool WriteAll(const std::string& native, const char* data, size_t size) {
    const int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    while (ok && size > 0) {
        const ssize_t written = write(fd, data, size);
        ok = written > 0;
        if (ok) {
            data += written;
            size -= static_cast<size_t>(written);
        }
    }
    ok = ok && fsync(fd) == 0;
    return close(fd) == 0 && ok;
}

bool EncodeInMemory(Platform::ImageContainer container, int width, int height,
                    const uint8_t* bgra, std::string& bytes) {
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    switch (container) {
        case Platform::ImageContainer::Bmp: {
            const std::vector<uint8_t> rgba = ToRgb(bgra, pixels, 4);
            return stbi_write_bmp_to_func(&Append, &bytes, width, height, 4, rgba.data()) != 0;
        }
        case Platform::ImageContainer::Jpeg: {
            const std::vector<uint8_t> rgb = ToRgb(bgra, pixels, 3);
            return stbi_write_jpg_to_func(&Append, &bytes, width, height, 3, rgb.data(),
                                          kJpegQuality) != 0;
        }
        default: {
            const std::vector<uint8_t> rgba = ToRgb(bgra, pixels, 4);
            return stbi_write_png_to_func(&Append, &bytes, width, height, 4, rgba.data(),
                                          width * 4) != 0;
        }
    }
}

bool WriteTiff(const std::string& native, uint32_t width, uint32_t height, const uint8_t* bgra) {
    TIFF* tiff = TIFFOpen(native.c_str(), "w");
    if (tiff == nullptr) return false;
    const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width) == 1 &&
              TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height) == 1 &&
              TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) == 1 &&
              TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4) == 1 &&
              TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra) == 1 &&
              TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) == 1 &&
              TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1 &&
              TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW) == 1 &&
              TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0)) == 1;
    for (uint32_t row = 0; ok && row < height; ++row) {
        std::vector<uint8_t> rgba = ToRgb(bgra + static_cast<size_t>(row) * width * 4, width, 4);
        ok = TIFFWriteScanline(tiff, rgba.data(), row, 0) == 1;
    }
    ok = ok && TIFFFlush(tiff) == 1;
    TIFFClose(tiff);
    return ok;
}

}  // namespace

namespace Platform {

bool WriteImageFile(const std::u16string& path, ImageContainer container, uint32_t width,
                    uint32_t height, const uint8_t* bgra) {
    if (bgra == nullptr || width == 0 || height == 0 || width > INT32_MAX / 4 ||
        height > INT32_MAX) {
        return false;
    }
    const std::string native = PosixState::NativePath(path);
    const int64_t kept = TakeInjectedFailure();
    bool ok = false;
    if (container == ImageContainer::Tiff) {
        ok = WriteTiff(native, width, height, bgra);
    } else {
        std::string bytes;
        ok = EncodeInMemory(container, static_cast<int>(width), static_cast<int>(height), bgra,
                            bytes) &&
             WriteAll(native, bytes.data(), bytes.size());
    }
    if (kept < 0) return ok;
    // The encoder stops here: what it wrote so far stays, the rest never comes.
    if (ok && truncate(native.c_str(), static_cast<off_t>(kept)) != 0) unlink(native.c_str());
    return false;
}

}  // namespace Platform

namespace PosixControl {

void FailNextImageWrite(int64_t keptBytes) {
    std::lock_guard<std::mutex> guard(injectedLock);
    keptBytesOfNextWrite = keptBytes;
}

}  // namespace PosixControl
