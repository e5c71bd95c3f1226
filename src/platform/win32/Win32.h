// The one place the Windows side includes <windows.h>, and the glue every win32 file shares.
// windows.h maps WriteConsole and LoadLibrary to their A/W forms by macro, which would silently
// rename Platform::WriteConsole and Platform::LoadLibrary; that is undone here, so every win32
// file includes this, never windows.h.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef WriteConsole
#undef LoadLibrary

#include <string>

namespace Platform::Win32 {

// Windows' wide characters are UTF-16 code units, so the loader's char16_t texts are
// handed over as they are.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "wchar_t must be 16-bit on Windows");

inline const wchar_t* Wide(const char16_t* text) {
    return reinterpret_cast<const wchar_t*>(text);
}
inline const wchar_t* Wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}
inline wchar_t* Wide(char16_t* text) {
    return reinterpret_cast<wchar_t*>(text);
}

}  // namespace Platform::Win32
