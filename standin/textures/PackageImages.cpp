// The texture manager's reads of files through the package routine.
#include "PackageImages.h"

#include <cctype>
#include <cstring>
#include <map>

#include "standin/image/GameAddresses.h"
#include "standin/files/PackageRoutines.h"

namespace Standin::PackageImages {

namespace {

// A function-local static, so the map exists from its first use. Map nodes do not move, so a
// pointer from Find outlasts loads of other names; Reset ends it, and loading the same name again
// replaces the picture behind it.
std::map<std::string, Image>& Kept() {
    static std::map<std::string, Image> images;
    return images;
}

// Load and Find both key through this, so Icons\Sword.BMP and icons/sword.bmp meet in one entry.
// The cast to unsigned char is needed because tolower is undefined for negative char values.
std::string Canonical(const std::string& path) {
    std::string name = path;
    for (char& c : name) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

template <typename T>
T Read(const std::string& bytes, size_t at) {
    // Copied bytewise because header fields such as those at 10, 18 and 22 are not four-byte
    // aligned; a read past the end yields zero.
    T value{};
    if (at + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

}  // namespace

// Every check comes before the first write to image, so a refused file leaves the caller's picture
// as it was.
bool Decode(const std::string& bytes, Image& image) {
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const uint32_t offset = Read<uint32_t>(bytes, 10);
    const int32_t width = Read<int32_t>(bytes, 18);
    const int32_t height = Read<int32_t>(bytes, 22);
    const uint16_t bits = Read<uint16_t>(bytes, 28);
    const uint32_t compression = Read<uint32_t>(bytes, 30);
    const int32_t rows = height < 0 ? -height : height;
    if (width < 1 || width > 4096 || rows < 1 || rows > 4096 || compression != 0 ||
        (bits != 24 && bits != 32)) {
        return false;
    }
    const size_t step = bits / 8;
    // BMP rows are padded to a multiple of four bytes: 5 pixels at 24 bits take 15 bytes and are
    // stored in 16.
    const size_t stride = (static_cast<size_t>(width) * step + 3) & ~size_t{3};
    // The offset is compared first so that the unsigned subtraction cannot wrap.
    if (offset > bytes.size() || bytes.size() - offset < stride * static_cast<size_t>(rows)) {
        return false;
    }
    image.width = width;
    image.height = rows;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(rows) * 4, 0);
    for (int32_t y = 0; y < rows; ++y) {
        // Rows are stored from the bottom unless the height is negative.
        const int32_t stored = height < 0 ? y : rows - 1 - y;
        const auto* from =
            reinterpret_cast<const uint8_t*>(bytes.data()) + offset + stride * static_cast<size_t>(stored);
        uint8_t* to = image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int32_t x = 0; x < width; ++x, from += step, to += 4) {
            // The file holds blue, green, red; 24-bit pixels have no fourth byte and become
            // opaque.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = step == 4 ? from[3] : 0xFF;
        }
    }
    return true;
}

bool Load(const void* manager, const char* path) {
    if (manager == nullptr || path == nullptr) return false;
    // The manager lies at a fixed distance from the image's base, so taking that distance off
    // gives the base this image was really mapped at, from which both package routines are found.
    const uintptr_t base =
        reinterpret_cast<uintptr_t>(manager) - (kTexManagerAddress - kPreferredBase);
    using OpenRoutine = GameFileRecord*(__attribute__((thiscall))*)(void* package, const char*);
    using CloseRoutine = void(__attribute__((cdecl))*)(GameFileRecord*);
    static char package[64];
    GameFileRecord* record = reinterpret_cast<OpenRoutine>(
        base + (kPackageOpenFileAddress - kPreferredBase))(package, path);
    if (record == nullptr) return false;
    // The bytes are copied out before the record is closed, so decoding does not touch the record
    // afterwards.
    const std::string bytes(reinterpret_cast<const char*>(record->data), record->size);
    reinterpret_cast<CloseRoutine>(base + (kPackageCloseFileAddress - kPreferredBase))(record);
    Image image;
    if (!Decode(bytes, image)) return false;
    Kept()[Canonical(path)] = std::move(image);
    return true;
}

const Image* Find(const std::string& path) {
    const auto found = Kept().find(Canonical(path));
    return found == Kept().end() ? nullptr : &found->second;
}

void Reset() { Kept().clear(); }

}  // namespace Standin::PackageImages
