// What the test build adds to the POSIX side of the window calls: the stand-in game makes its
// dialog windows, items, bitmaps and its game window (with its procedure) here, as user32 and
// gdi32 would for the real game, and tests read back what the loader's calls did to them. Only tests and the stand-in include
// this; the loader never does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Window.h"

namespace PosixWindows {

// Forgets every window, bitmap and device context; the cursor's display count back to 0,
// every key up, no window in front and the cursor at 0, 0.
void Reset();

// A window at a screen rectangle: a top-level one (no parent) has a frame, so its client area
// starts 3 pixels right of and 22 below its corner; a child's client area is its rectangle.
// A child is found by its parent's DialogItem under id.
Platform::WindowHandle CreateWindow(Platform::WindowHandle parent, int id,
                                    const std::string& text, const Platform::WindowRect& rect);
// Destroys the window and its children: IsLiveWindow is false for each from then on.
void DestroyWindow(Platform::WindowHandle window);

struct WindowState {
    bool exists = false;
    std::string text;
    bool visible = true;
    bool enabled = true;
    Platform::WindowRect rect{};  // screen coordinates
    uint32_t invalidations = 0;   // InvalidateWithErase calls
};
WindowState Window(Platform::WindowHandle window);

// The procedure the window's class gives it, as RegisterClass and CreateWindow would.
void SetProcedure(Platform::WindowHandle window, Platform::WindowProcedure procedure);
// A message the system sends the window: its procedure as it stands answers (0 for no window
// or no procedure).
intptr_t Send(Platform::WindowHandle window, uint32_t message, uintptr_t wParam,
              intptr_t lParam);
// ShowCursor's display count: the cursor shows while it is 0 or more.
int CursorCount();

// The player's hands: a key (or mouse button, 1 the left) held down or let go, as
// GetAsyncKeyState sees it; the window in front (a new top-level window comes to the front
// when it is made; nullptr: none); the cursor in screen coordinates.
void SetKeyDown(int virtualKey, bool down);
void SetForeground(Platform::WindowHandle window);
void SetCursorScreenPoint(int32_t x, int32_t y);

// A bitmap as the game loads its own from its resources.
Platform::GdiHandle CreateBitmap(int32_t width, int32_t height, uint16_t bitCount);

struct BitmapState {
    bool live = false;
    int32_t width = 0;
    int32_t height = 0;  // negative: rows from the top
    uint16_t bitCount = 0;
    // The sum of every byte CreateBitmapFromDib read: its colour table and its bits.
    uint32_t checksum = 0;
};
BitmapState Bitmap(Platform::GdiHandle bitmap);
// Whether the device context was made and not deleted.
bool LiveDc(Platform::GdiHandle dc);
// Bitmaps and device contexts made and not deleted.
size_t LiveGdiObjects();

}  // namespace PosixWindows
