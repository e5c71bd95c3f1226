// The system font's record and routines. The record is read only where it is mapped.
#include "ModScreenFont.h"

#include <cstring>

#include "core/game/GameRoutine.h"
#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"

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

Checked Check() {
    Checked checked;
    auto* font = reinterpret_cast<uint8_t*>(HostModule::GameAddress(kSystemFontAddress));
    if (!Memory::IsCommitted(font, kReadSize)) return checked;
    std::memcpy(&checked.textures, font + kTexturesOffset, sizeof checked.textures);
    if (checked.textures == 0) return checked;
    checked.font = font;
    float height = 0;
    std::memcpy(&height, font + kGlyphHeightOffset, sizeof height);
    if (height > 0) checked.glyphHeight = height;
    checked.draw = reinterpret_cast<uintptr_t>(GameRoutineAt<DrawRoutine>(kFontDrawAddress));
    checked.measure =
        reinterpret_cast<uintptr_t>(GameRoutineAt<MeasureRoutine>(kFontMeasureAddress));
    return checked;
}

void Draw(const Checked& font, const char* text, const float position[2], const float size[2],
          const float colour[4]) {
    if (font.font == nullptr || font.draw == 0) return;
    reinterpret_cast<DrawRoutine>(font.draw)(font.font, 0, text, position, size, colour, 0, 0);
}

float Measure(const Checked& font, const char* text) {
    float width = 0;
    if (font.font == nullptr || font.measure == 0) return width;
    reinterpret_cast<MeasureRoutine>(font.measure)(font.font, 0, text, &width, 0);
    return width;
}

}  // namespace ModScreenFont
