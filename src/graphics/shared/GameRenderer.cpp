// Reading the game's renderer. Its pointer, the object and its methods are read on every call,
// but their memory is checked once a frame: the game makes the renderer once, and a test (or a
// game shutting down) that takes it away does so between frames. Without frames marked, every
// call checks.
#include "GameRenderer.h"

#include <cstring>

#include "core/frame/CheckedThisFrame.h"
#include "core/frame/GameStatic.h"

namespace GameRenderer {

namespace {

template <typename T>
T ReadAt(const void* object, uint32_t offset) {
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(object) + offset, sizeof value);
    return value;
}

GameStatic<void* const> pointerSlot(kPointerAddress);
CheckedThisFrame objectChecked;   // the object, kSize bytes
CheckedThisFrame tableChecked;    // its function table, as far as a method was read

bool ObjectThere(const void* renderer) {
    return renderer != nullptr && objectChecked.Check(renderer, kSize);
}

// The method at that byte offset of the renderer's table; null when it is not there.
void* Method(void* renderer, uint32_t offset) {
    if (!ObjectThere(renderer)) return nullptr;
    void* const* table = *static_cast<void* const* const*>(renderer);
    if (table == nullptr || !tableChecked.Check(table, offset + sizeof(void*))) return nullptr;
    return table[offset / sizeof(void*)];
}

}  // namespace

View Current() {
    View view;
    void* const* slot = pointerSlot.Get();
    if (slot == nullptr) return view;
    void* renderer = *slot;
    if (!ObjectThere(renderer)) return view;
    view.renderer = renderer;
    view.device = ReadAt<void*>(renderer, kDeviceOffset);
    view.lost = ReadAt<uint8_t>(renderer, kLostOffset) != 0;
    view.width = ReadAt<int32_t>(renderer, kWidthOffset);
    view.height = ReadAt<int32_t>(renderer, kHeightOffset);
    return view;
}

bool SetColour(void* renderer, const float colour[4]) {
    using Routine = void(__attribute__((thiscall))*)(void*, const float*);
    auto routine = reinterpret_cast<Routine>(Method(renderer, kSetColourMethod));
    if (routine == nullptr) return false;
    routine(renderer, colour);
    return true;
}

bool BindTexture(void* renderer, void* texture) {
    using Routine = void(__attribute__((thiscall))*)(void*, void*);
    auto routine = reinterpret_cast<Routine>(Method(renderer, kBindTextureMethod));
    if (routine == nullptr) return false;
    routine(renderer, texture);
    return true;
}

bool ApplySpriteStates(void* renderer, uint32_t states) {
    using Routine = void(__attribute__((thiscall))*)(void*, uint32_t);
    auto routine = reinterpret_cast<Routine>(Method(renderer, kSpriteStatesMethod));
    if (routine == nullptr) return false;
    routine(renderer, states);
    return true;
}

bool DrawQuad(void* renderer, const float quad[8]) {
    using Routine = void(__attribute__((thiscall))*)(void*, float, float, float, float, float,
                                                     float, float, float);
    auto routine = reinterpret_cast<Routine>(Method(renderer, kDrawQuadMethod));
    if (routine == nullptr) return false;
    routine(renderer, quad[0], quad[1], quad[2], quad[3], quad[4], quad[5], quad[6], quad[7]);
    return true;
}

bool SetMatrix(void* renderer, uint32_t method, const float matrix[16]) {
    using Routine = void(__attribute__((thiscall))*)(void*, const float*);
    auto routine = reinterpret_cast<Routine>(Method(renderer, method));
    if (routine == nullptr) return false;
    routine(renderer, matrix);
    return true;
}

}  // namespace GameRenderer
