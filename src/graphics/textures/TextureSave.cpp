// The conversion to the encoder's B, G, R, A order happens here, alpha kept only for a
// texture made to keep it; the platform encodes and writes the file.
#include "TextureSave.h"

#include <cstdint>
#include <memory>
#include <string_view>

#include "PixelConvert.h"
#include "TexturePixels.h"
#include "core/log/Log.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/ModError.h"
#include "core/text/ModText.h"
#include "core/text/WritePath.h"
#include "modhost/ReplacedFile.h"

namespace TextureSave {

namespace {

constexpr size_t kMaxPath = 4096;

// Messages name a texture by its record's address in decimal, so errors and log lines about the
// same texture can be matched.
unsigned HandleNumber(const GameTexture* texture) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(texture));
}

}  // namespace

Platform::ImageContainer ContainerFor(const std::string& path) {
    // The search covers the whole path, folders included. For "shots.v2/image" the extension
    // becomes ".v2/image", which matches nothing below and so gives PNG.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return Platform::ImageContainer::Png;
    std::string extension = path.substr(dot);
    for (char& c : extension) {
        // Only A to Z are lowered, so the result does not depend on the locale: "Photo.JPG" is
        // compared as ".jpg".
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (extension == ".bmp") return Platform::ImageContainer::Bmp;
    if (extension == ".jpg" || extension == ".jpeg") return Platform::ImageContainer::Jpeg;
    if (extension == ".tif" || extension == ".tiff") return Platform::ImageContainer::Tiff;
    return Platform::ImageContainer::Png;
}

int Save(ModHandle* handle, GameTexture* texture, const char* path) {
    std::string_view text;
    // The textures interface passes null for a texture that did not resolve, so that case ends
    // here too, as a bad argument.
    if (texture == nullptr || ModText::Read(path, kMaxPath, text) != ModText::Status::Read ||
        text.empty()) {
        return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "Save wants a texture and a path");
    }
    if (texture->pixels == nullptr) {
        return ModError::Set(handle, OXEL_ERROR_REFUSED,
                             "texture %u was read from a file, so its pixels are on the card "
                             "and not here",
                             HandleNumber(texture));
    }
    const size_t bytes = TexturePixels::BufferBytes(texture->width, texture->height);
    if (bytes == 0) {
        return ModError::Set(handle, OXEL_ERROR_REFUSED, "texture %u is %dx%d",
                             HandleNumber(texture), texture->width, texture->height);
    }
    // A view need not end in a zero, while the messages below print the path with %s and
    // ContainerFor takes a string.
    const std::string target(text);
    std::u16string file;
    // No error is set on this path, so the promise that every 0 comes with one rests on ForMod.
    if (!WritePath::ForMod(handle, target, file)) return 0;
    bool written = false;
    // Pixels that cannot be read leave written false and end in the same error as a failed write.
    if (RangeCommitted(texture->pixels, bytes, Access::kReadMask)) {
        // Not zeroed first: the conversion writes every byte.
        const std::unique_ptr<uint8_t[]> bgra(new uint8_t[bytes]);
        PixelConvert::RgbaToBgra(bgra.get(), texture->pixels, bytes / 4,
                                 texture->keepAlpha != 0);
        // Folders are made only once the pixels are converted, so a texture with unreadable pixels
        // creates none.
        WritePath::MakeFolders(file);
        const auto width = static_cast<uint32_t>(texture->width);
        const auto height = static_cast<uint32_t>(texture->height);
        written = ReplacedFile::WriteWith(file, [&](const std::u16string& temporary) {
            // The container comes from the target's name, since the temporary name need not end in
            // the same extension.
            return Platform::WriteImageFile(temporary, ContainerFor(target), width, height,
                                            bgra.get());
        });
    }
    if (!written) {
        return ModError::Set(handle, OXEL_ERROR_REFUSED, "'%s' could not be written",
                             target.c_str());
    }
    Log::Write(LogLevel::Info, "texture %u written to '%s'", HandleNumber(texture),
               target.c_str());
    return 1;
}

}  // namespace TextureSave
