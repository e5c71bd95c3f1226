// The game's input as the loader reaches it: the input object (key states, three mode bytes, the
// 56-byte binding entries), the keyboard-poll import slot, the cursor routines and the game's
// window handle (ScreensGame.h). Every address is shifted by the host delta and checked before it
// is handed out: null, or 0, when its memory is not there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Window.h"

namespace GameInput {

// At the preferred base.
constexpr uintptr_t kObjectAddress = 0x67CBB0;
constexpr uintptr_t kKeyboardPollSlotAddress = 0x4C7228;
constexpr uintptr_t kCursorGetAddress = 0x426940;
constexpr uintptr_t kCursorSetAddress = 0x4268B0;
constexpr uintptr_t kCursorHideAddress = 0x426870;

// Offsets in the input object.
constexpr uint32_t kKeyStatesOffset = 14340;    // + key, keys 0 to 255
constexpr uint32_t kMouseStatesOffset = 14792;  // + key, mouse buttons 256 to 263
constexpr uint32_t kStateFlagAOffset = 14597;
constexpr uint32_t kStateFlagBOffset = 15056;
constexpr uint32_t kKeyboardModeOffset = 15057;  // non-zero: the loader writes the key states
constexpr uint32_t kBindingsOffset = 4;          // + key * 56, keys 0 to 255
constexpr uint32_t kMouseBindingsOffset = 264;   // + key * 56, mouse buttons 256 to 263
constexpr uint32_t kBindingSize = 56;
constexpr uint32_t kObjectSize = kKeyboardModeOffset + 1;

constexpr int kKeyCount = 264;

// Both calling forms remove their arguments; y counts upward from the bottom of 640 x 480.
using CursorGetRoutine = void(__attribute__((stdcall))*)(float* x, float* y);
using CursorSetRoutine = void(__attribute__((stdcall))*)(float x, float y);

// The input object; null when its memory is not there.
uint8_t* Object();
// The same for the per-frame paths (the poll, the frame's key fill and ageing, a mod's key
// queries), checking only what they touch (the key states to the mode byte): between BeginFrameCheck and EndFrameCheck one check is shared, elsewhere each call
// checks. The game may free the object between frames, so a check lasts a frame at most: each
// sweep of the game's keys begins one, which the loader's frame pass after it shares and ends.
uint8_t* FrameObject();
void BeginFrameCheck();
// BeginFrameCheck unless one is begun: the frame pass shares the check of the game's sweep of
// its keys just before it, and begins its own when the game did not poll.
void ContinueFrameCheck();
void EndFrameCheck();
// Key k's state byte (0 to 263) in the object; null out of range or without the object.
uint8_t* State(uint8_t* object, int key);
// Key k's binding entry (0 to 263); null out of range or without the object.
uint8_t* Binding(int key);
// The mode byte: non-zero while the game leaves its key states to the loader.
bool KeyboardMode(const uint8_t* object);

// The import slot the game polls its keys through; null when not there.
void** KeyboardPollSlot();
// The routines at their addresses when their first bytes are there to run; else null.
CursorGetRoutine CursorGet();
CursorSetRoutine CursorSet();
uintptr_t CursorHideAddress();

// The game's window; null while it has none.
Platform::WindowHandle Window();

}  // namespace GameInput
