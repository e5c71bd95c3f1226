// The few window and dialog calls the loader makes on the game's launcher dialog and on the
// game's window (its procedure, for the mouse wheel and clicks), in the loader's own terms. The win32 side makes exactly these user32 and gdi32 calls; the posix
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

// A window procedure as the system calls it: (window, message, wParam, lParam), stdcall.
#if defined(__i386__)
using WindowProcedure = intptr_t(__attribute__((stdcall)) *)(WindowHandle window,
                                                              uint32_t message, uintptr_t wParam,
                                                              intptr_t lParam);
#else
using WindowProcedure = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam,
                                     intptr_t lParam);
#endif
// GetWindowLongA(window, GWL_WNDPROC); nullptr for no window.
WindowProcedure WindowProcedureOf(WindowHandle window);
// SetWindowLongA(window, GWL_WNDPROC, procedure): the procedure the window had, nullptr when
// refused.
WindowProcedure ReplaceWindowProcedure(WindowHandle window, WindowProcedure procedure);
// CallWindowProcA(previous, window, message, wParam, lParam); 0 for no previous procedure.
intptr_t CallWindowProcedure(WindowProcedure previous, WindowHandle window, uint32_t message,
                             uintptr_t wParam, intptr_t lParam);
// ShowCursor(show): the cursor's display count after the call (shown while it is 0 or more).
int ShowSystemCursor(bool show);

// The player's keyboard and mouse as the system has them now, for the loader's own screen.
// GetAsyncKeyState(virtualKey): whether its high bit is set (the key is down).
bool IsKeyDownNow(int virtualKey);
// GetForegroundWindow; nullptr when none.
WindowHandle ForegroundWindow();
// GetCursorPos: screen coordinates.
bool CursorScreenPoint(int32_t& x, int32_t& y);
// GetClientRect: the client area's width and height.
bool ClientSizeOf(WindowHandle window, int32_t& width, int32_t& height);

}  // namespace Platform
