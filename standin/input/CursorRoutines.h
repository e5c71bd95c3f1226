// The game's cursor routines: Cursor_Get and Cursor_Set over the game's own cursor position
// (its 640 x 480 space, y counted upward from the bottom) and Cursor_Hide, which hides or
// shows the system cursor the way the game does. Cursor_Hide starts with its prologue bytes,
// run for real, so a detour's trampoline runs the stolen bytes as the game would.
#pragma once

#include <cstdint>

namespace Standin {

class GameImage;

// PUSH EBX / MOV BL,[ESP+8] / PUSH ESI: the hide flag kept in BL.
constexpr uint8_t kCursorHidePrologue[] = {0x53, 0x8A, 0x5C, 0x24, 0x08, 0x56};

using CursorGetRoutine = void(__attribute__((stdcall)) *)(float* x, float* y);
using CursorSetRoutine = void(__attribute__((stdcall)) *)(float x, float y);
using CursorHideRoutine = void(__attribute__((stdcall)) *)(uint32_t hide);

namespace Cursor {

struct Position {
    float x;
    float y;
};

// The game's cursor at the centre, no calls seen.
void Reset();
Position Where();
void Place(float x, float y);
// Calls of the game's own Cursor_Hide since Reset (a detour that skips the game's routine
// leaves this alone).
uint32_t HideCalls();

// The game's call of Cursor_Hide through its address: hide non-zero hides the system cursor
// (its display count below 0), zero shows it (0 or more).
void Hide(const GameImage& image, bool hide);

}  // namespace Cursor

}  // namespace Standin
