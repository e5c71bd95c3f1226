// The game's renderer object, reached through its pointer: its Direct3D 8 device, whether that
// device is lost, the back buffer's size, the four virtual methods 2-D drawing uses and the three
// that take the projection, view and world matrices. Every read checks the memory first; without a
// renderer nothing is called.
#pragma once

#include <cstdint>

#include "VirtualScreen.h"

namespace GameRenderer {

// The pointer to the renderer, at the preferred base.
constexpr uintptr_t kPointerAddress = 0x67CB40;

// Offsets in the renderer object.
constexpr uint32_t kDeviceOffset = 12;
constexpr uint32_t kLostOffset = 32;
constexpr uint32_t kWidthOffset = 180;
constexpr uint32_t kHeightOffset = 184;
constexpr uint32_t kSize = 188;

// Its function table's methods (byte offsets), each thiscall with stack arguments.
constexpr uint32_t kSetColourMethod = 0x18;      // (const float colour[4])
constexpr uint32_t kBindTextureMethod = 0x28;    // (GameTexture*, null for none)
constexpr uint32_t kSpriteStatesMethod = 0x38;   // (the sprite-state word)
constexpr uint32_t kProjectionMethod = 0x48;     // (const float matrix[16])
constexpr uint32_t kViewMethod = 0x4C;           // (const float matrix[16])
constexpr uint32_t kWorldMethod = 0x50;          // (const float matrix[16])
constexpr uint32_t kDrawQuadMethod = 0x5C;       // (x, y, width, height, ua, va, ub, vb)

struct View {
    void* renderer = nullptr;  // null when there is none
    void* device = nullptr;
    bool lost = false;
    int32_t width = 0;
    int32_t height = 0;

    VirtualScreen Screen() const { return VirtualScreen::For(width, height); }
    // There, with a device, and not lost.
    bool Drawable() const { return renderer != nullptr && device != nullptr && !lost; }
};

// The renderer as it stands now.
View Current();

// The renderer's methods; false, nothing called, when its table or the slot is not there.
bool SetColour(void* renderer, const float colour[4]);
bool BindTexture(void* renderer, void* texture);
bool ApplySpriteStates(void* renderer, uint32_t states);
bool DrawQuad(void* renderer, const float quad[8]);
// One of the three matrix methods (kProjectionMethod, kViewMethod, kWorldMethod).
bool SetMatrix(void* renderer, uint32_t method, const float matrix[16]);

}  // namespace GameRenderer
