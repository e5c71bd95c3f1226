// The few window and dialog calls the loader makes on the game's launcher dialog, in the
// loader's own terms. The win32 side makes exactly these user32 and gdi32 calls; the posix
// side keeps windows, bitmaps and device contexts as records the stand-in game creates.
// Handles are opaque; none (nullptr) is refused by every call.
#pragma once

#include <cstdint>

namespace Platform {

using WindowHandle = void*;
// A bitmap or a device context.
using GdiHandle = void*;

struct WindowRect {
    int32_t left, top, right, bottom;
};

// IsWindow.
bool IsLiveWindow(WindowHandle window);
// GetDlgItem(dialog, item); nullptr when the dialog has no such item.
WindowHandle DialogItem(WindowHandle dialog, int item);
// SetWindowTextA: false when refused.
bool SetWindowTextAnsi(WindowHandle window, const char* text);
// GetWindowTextA into buffer of size bytes (above 0): the characters copied.
int GetWindowTextAnsi(WindowHandle window, char* buffer, int size);
// ShowWindow with SW_SHOW or SW_HIDE.
void ShowOrHideWindow(WindowHandle window, bool show);
// EnableWindow.
void EnableOrDisableWindow(WindowHandle window, bool enable);
// GetWindowRect: screen coordinates.
bool ScreenRectOf(WindowHandle window, WindowRect& rect);
// ScreenToClient on one point.
bool ScreenToClientPoint(WindowHandle window, int32_t& x, int32_t& y);
// MoveWindow(window, x, y, width, height, TRUE).
bool MoveWindowTo(WindowHandle window, int x, int y, int width, int height);
// GetDC(window); CreateDIBitmap(dc, header, CBM_INIT, bits, info, DIB_RGB_COLORS) with info
// the BITMAPINFO whose header comes first; ReleaseDC. nullptr when refused. The system reads
// the colour table after the header and every row of bits: the caller checks both are there.
GdiHandle CreateBitmapFromDib(WindowHandle window, const void* info, const void* bits);
// GetDC(window); CreateCompatibleDC(dc); ReleaseDC. nullptr when refused.
GdiHandle CreateMemoryDcFor(WindowHandle window);
// DeleteObject.
void DeleteGdiObject(GdiHandle object);
// InvalidateRect(window, nullptr, TRUE).
void InvalidateWithErase(WindowHandle window);

}  // namespace Platform
