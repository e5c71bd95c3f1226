// The launcher dialog's and the game window's calls, straight through to user32 and gdi32.
#include "platform/Window.h"

#include "platform/win32/Win32.h"

namespace Platform {

namespace {

HWND Hwnd(WindowHandle window) { return static_cast<HWND>(window); }

}  // namespace

// A true answer holds only for the moment: the window can be destroyed right after, and the system
// may give its handle value to another window.
bool IsLiveWindow(WindowHandle window) {
    return window != nullptr && ::IsWindow(Hwnd(window)) != FALSE;
}

WindowHandle DialogItem(WindowHandle dialog, int item) {
    return dialog != nullptr ? ::GetDlgItem(Hwnd(dialog), item) : nullptr;
}

bool SetWindowTextAnsi(WindowHandle window, const char* text) {
    return window != nullptr && ::SetWindowTextA(Hwnd(window), text) != FALSE;
}

// Answers the number of characters copied, without the terminator. A null window gives 0 and
// leaves the buffer untouched.
int GetWindowTextAnsi(WindowHandle window, char* buffer, int size) {
    return window != nullptr ? ::GetWindowTextA(Hwnd(window), buffer, size) : 0;
}

void ShowOrHideWindow(WindowHandle window, bool show) {
    if (window != nullptr) ::ShowWindow(Hwnd(window), show ? SW_SHOW : SW_HIDE);
}

void EnableOrDisableWindow(WindowHandle window, bool enable) {
    if (window != nullptr) ::EnableWindow(Hwnd(window), enable ? TRUE : FALSE);
}

// Screen coordinates, with right and bottom just outside the window. rect is written only on
// success.
bool ScreenRectOf(WindowHandle window, WindowRect& rect) {
    RECT r{};
    if (window == nullptr || ::GetWindowRect(Hwnd(window), &r) == FALSE) return false;
    rect = WindowRect{r.left, r.top, r.right, r.bottom};
    return true;
}

// Works on a copy, so x and y keep their screen values when the conversion fails.
bool ScreenToClientPoint(WindowHandle window, int32_t& x, int32_t& y) {
    POINT point{x, y};
    if (window == nullptr || ::ScreenToClient(Hwnd(window), &point) == FALSE) return false;
    x = point.x;
    y = point.y;
    return true;
}

bool MoveWindowTo(WindowHandle window, int x, int y, int width, int height) {
    return window != nullptr && ::MoveWindow(Hwnd(window), x, y, width, height, TRUE) != FALSE;
}

// info serves twice: its leading header gives the size of the bitmap, and the whole, with any
// colour table, describes how bits are laid out. The window's DC only lends its pixel format and
// is released before returning. The caller owns the bitmap.
GdiHandle CreateBitmapFromDib(WindowHandle window, const void* info, const void* bits) {
    if (window == nullptr) return nullptr;
    HDC dc = ::GetDC(Hwnd(window));
    if (dc == nullptr) return nullptr;
    const auto* header = static_cast<const BITMAPINFOHEADER*>(info);
    HBITMAP bitmap = ::CreateDIBitmap(dc, header, CBM_INIT, bits,
                                      static_cast<const BITMAPINFO*>(info), DIB_RGB_COLORS);
    ::ReleaseDC(Hwnd(window), dc);
    return bitmap;
}

// The memory DC outlives the window DC it was modelled on. It starts with a one-by-one monochrome
// bitmap, so a real bitmap must be selected before drawing shows anything.
GdiHandle CreateMemoryDcFor(WindowHandle window) {
    if (window == nullptr) return nullptr;
    HDC dc = ::GetDC(Hwnd(window));
    if (dc == nullptr) return nullptr;
    HDC memory = ::CreateCompatibleDC(dc);
    ::ReleaseDC(Hwnd(window), dc);
    return memory;
}

void DeleteGdiObject(GdiHandle object) {
    if (object != nullptr) ::DeleteObject(static_cast<HGDIOBJ>(object));
}

// The null rectangle means the whole client area. Nothing is drawn here; the erase and repaint
// come with the window's next paint message.
void InvalidateWithErase(WindowHandle window) {
    if (window != nullptr) ::InvalidateRect(Hwnd(window), nullptr, TRUE);
}

// The value may be a special handle, not a plain address, when the window's character set differs
// from the A call's. Call it through CallWindowProcedure, never directly.
WindowProcedure WindowProcedureOf(WindowHandle window) {
    if (window == nullptr) return nullptr;
    return reinterpret_cast<WindowProcedure>(::GetWindowLongA(Hwnd(window), GWL_WNDPROC));
}

// Answers the procedure that was in place, which the new one needs for passing messages on. The
// cast to LONG fits because GWL_WNDPROC exists only in 32-bit builds.
WindowProcedure ReplaceWindowProcedure(WindowHandle window, WindowProcedure procedure) {
    if (window == nullptr) return nullptr;
    return reinterpret_cast<WindowProcedure>(::SetWindowLongA(
        Hwnd(window), GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<LONG_PTR>(procedure))));
}

intptr_t CallWindowProcedure(WindowProcedure previous, WindowHandle window, uint32_t message,
                             uintptr_t wParam, intptr_t lParam) {
    if (previous == nullptr) return 0;
    return ::CallWindowProcA(reinterpret_cast<WNDPROC>(previous), Hwnd(window), message, wParam,
                             lParam);
}

// The system keeps a counter, not a switch, and shows the cursor while it is 0 or more. From 0,
// two hides give -2, and it takes two shows to bring the cursor back. The answer is the new count.
int ShowSystemCursor(bool show) { return ::ShowCursor(show ? TRUE : FALSE); }

// Only the top bit means the key is down now. 0x8001 answers true, while 0x0001, a press since an
// earlier query, answers false.
bool IsKeyDownNow(int virtualKey) {
    return (static_cast<uint16_t>(::GetAsyncKeyState(virtualKey)) & 0x8000u) != 0;
}

WindowHandle ForegroundWindow() { return ::GetForegroundWindow(); }

bool CursorScreenPoint(int32_t& x, int32_t& y) {
    POINT point{};
    if (::GetCursorPos(&point) == FALSE) return false;
    x = point.x;
    y = point.y;
    return true;
}

// A client rectangle starts at 0,0, so these differences are the drawable size without frame or
// title bar.
bool ClientSizeOf(WindowHandle window, int32_t& width, int32_t& height) {
    RECT r{};
    if (window == nullptr || ::GetClientRect(Hwnd(window), &r) == FALSE) return false;
    width = r.right - r.left;
    height = r.bottom - r.top;
    return true;
}

}  // namespace Platform
