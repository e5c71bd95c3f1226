// The system font's record and routines. The record is read only where it is mapped.
#include "ModScreenFont.h"

#include <cstdint>
#include <cstring>

#include "core/Api.h"
#include "core/GameRoutine.h"
#include "core/HostModule.h"

namespace ModScreenFont {

namespace {

// At the preferred base.
constexpr uintptr_t kFontDrawAddress = 0x4253F0;
constexpr uintptr_t kFontMeasureAddress = 0x425760;
constexpr uintptr_t kSystemFontAddress = 0x503598;

// Offsets in the font record.
constexpr uint32_t kTexturesOffset = 0x104;  // non-zero once the font is loaded
constexpr uint32_t kGlyphHeightOffset = 0x10C;
constexpr uint32_t kReadSize = kGlyphHeightOffset + 4;

constexpr float kDefaultGlyphHeight = 16.0f;

using DrawRoutine = void(__attribute__((fastcall)) *)(void* font, uint32_t zero, const char* text,
                                                      const float* position, const float* size,
                                                      const float* colour, uint32_t, uint32_t);
using MeasureRoutine = void(__attribute__((fastcall)) *)(void* font, uint32_t zero,
                                                         const char* text, float* width,
                                                         uint32_t);

}  // namespace

bool Located() {
    return GameRoutineAt<DrawRoutine>(kFontDrawAddress) != nullptr &&
           GameRoutineAt<MeasureRoutine>(kFontMeasureAddress) != nullptr;
}

void* Loaded() {
    auto* font = reinterpret_cast<uint8_t*>(HostModule::GameAddress(kSystemFontAddress));
    if (!Api::IsCommitted(font, kReadSize)) return nullptr;
    uint32_t textures = 0;
    std::memcpy(&textures, font + kTexturesOffset, sizeof textures);
    return textures != 0 ? font : nullptr;
}

float GlyphHeight(const void* font) {
    float height = 0;
    std::memcpy(&height, static_cast<const uint8_t*>(font) + kGlyphHeightOffset, sizeof height);
    return height > 0 ? height : kDefaultGlyphHeight;
}

void Draw(void* font, const char* text, const float position[2], const float size[2],
          const float colour[4]) {
    const auto routine = GameRoutineAt<DrawRoutine>(kFontDrawAddress);
    if (routine != nullptr) routine(font, 0, text, position, size, colour, 0, 0);
}

float Measure(void* font, const char* text) {
    const auto routine = GameRoutineAt<MeasureRoutine>(kFontMeasureAddress);
    float width = 0;
    if (routine != nullptr) routine(font, 0, text, &width, 0);
    return width;
}

}  // namespace ModScreenFont
