// Name rules of the game's model and animation records.
#include "graphics/mmd/ModelNames.h"

#include <cctype>

#include "core/memory/CommittedMemory.h"

namespace ModelNames {

std::string Usable(const char* name) {
    constexpr size_t kWindow = 64;
    if (!Memory::IsCommitted(name, kWindow)) return {};
    for (size_t i = 0; i < kWindow; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // "A" ends at i = 1 and is refused like an empty name; "AB" ends at i = 2 and is kept.
        if (c == 0) return i >= 2 ? std::string(name, i) : std::string();
        if (c < 32 || c > 126) return {};
    }
    return {};
}

std::string Normalise(const std::string& path) {
    std::string out = path;
    for (char& c : out) {
        if (c == '\\') c = '/';
        // The cast to unsigned char matters: std::tolower is undefined for the negative values a
        // signed char above 127 would give.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace ModelNames
