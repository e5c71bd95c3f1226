// The game's font list, read where the running game has it.
#include "GameFonts.h"

#include <cstring>

#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"

namespace GameFonts {

namespace {

// Copies a value out of the game's data after shifting its preferred address to where the game is
// loaded; value is untouched on failure.
template <typename T>
bool ReadGlobal(uintptr_t preferred, T& value) {
    const auto* address = reinterpret_cast<const T*>(HostModule::GameAddress(preferred));
    if (!Memory::IsCommitted(address, sizeof(T))) return false;
    std::memcpy(&value, address, sizeof(T));
    return true;
}

GameFont* Records(int32_t count) {
    GameFont* list = nullptr;
    if (count <= 0 || !ReadGlobal(kFontListAddress, list)) return nullptr;
    // The whole array is checked for this count, so callers must index with the same count they
    // passed.
    return Memory::IsCommittedArray(list, count, sizeof(GameFont)) ? list : nullptr;
}

}  // namespace

int32_t Count() {
    int32_t count = 0;
    return ReadGlobal(kFontCountAddress, count) && count > 0 ? count : 0;
}

GameFont* At(int32_t index) {
    const int32_t count = Count();
    GameFont* list = Records(count);
    return list != nullptr && index >= 0 && index < count ? &list[index] : nullptr;
}

GameFont* Find(const char* name) {
    if (name == nullptr) return nullptr;
    const size_t length = std::strlen(name);
    // The name and its terminator must fit the 64-byte field, so 63 characters is the longest that
    // can match.
    if (length >= sizeof(GameFont::name)) return nullptr;
    const int32_t count = Count();
    GameFont* list = Records(count);
    for (int32_t i = 0; list != nullptr && i < count; ++i) {
        // Comparing the terminator too keeps "font" from matching "font2".
        if (std::memcmp(list[i].name, name, length + 1) == 0) return &list[i];
    }
    return nullptr;
}

FontData* DefaultFont() {
    // Only works out the address; nothing is read or checked here.
    return reinterpret_cast<FontData*>(HostModule::GameAddress(kDefaultFontAddress));
}

bool IsGameFont(const void* font) {
    if (font == nullptr) return false;
    if (font == DefaultFont()) return true;
    const int32_t count = Count();
    const GameFont* list = Records(count);
    for (int32_t i = 0; list != nullptr && i < count; ++i) {
        // Compares addresses only and never reads through font, so a pointer to anything may be
        // asked about.
        if (list[i].data == font) return true;
    }
    return false;
}

}  // namespace GameFonts
