// UTF-8 <-> UTF-16 on Windows, by the system's own conversion with flags 0, so invalid
// input follows the system's default rules (U+FFFD) rather than failing.
// Both directions give an empty text for empty input or any failure, never a partial one.
// A game path's 8-bit text is in the ANSI code page, and refused rather than replaced.
#include "platform/Platform.h"
#include "platform/win32/Win32.h"

#include <limits>

namespace Platform {

namespace {

// The system calls take int lengths.
bool FitsInt(size_t length) {
    return length <= static_cast<size_t>(std::numeric_limits<int>::max());
}

}  // namespace

std::string Utf8FromUtf16(const char16_t* text, size_t length) {
    if (text == nullptr || length == 0 || !FitsInt(length)) return {};
    const int wideLength = static_cast<int>(length);
    const int size = WideCharToMultiByte(CP_UTF8, 0, Win32::Wide(text), wideLength, nullptr, 0,
                                         nullptr, nullptr);
    if (size <= 0) return {};
    std::string result(static_cast<size_t>(size), '\0');
    const int written = WideCharToMultiByte(CP_UTF8, 0, Win32::Wide(text), wideLength,
                                            &result[0], size, nullptr, nullptr);
    if (written <= 0) return {};
    result.resize(static_cast<size_t>(written));
    return result;
}

std::u16string Utf16FromUtf8(const char* text, size_t length) {
    if (text == nullptr || length == 0 || !FitsInt(length)) return {};
    const int narrowLength = static_cast<int>(length);
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, narrowLength, nullptr, 0);
    if (size <= 0) return {};
    std::u16string result(static_cast<size_t>(size), u'\0');
    const int written = MultiByteToWideChar(CP_UTF8, 0, text, narrowLength,
                                            Win32::Wide(&result[0]), size);
    if (written <= 0) return {};
    result.resize(static_cast<size_t>(written));
    return result;
}

bool GameTextFromUtf16(const char16_t* text, size_t length, std::string& out) {
    out.clear();
    if (text == nullptr || length == 0) return true;
    if (!FitsInt(length)) return false;
    const int wideLength = static_cast<int>(length);
    const UINT page = GetACP();
    // UTF-8 as the ANSI code page takes neither the best-fit flag nor a default character.
    constexpr DWORD kInvalidCharsFail = 0x80;  // WC_ERR_INVALID_CHARS
    const bool utf8 = page == CP_UTF8;
    const DWORD flags = utf8 ? kInvalidCharsFail : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* const used = utf8 ? nullptr : &usedDefault;
    const int size = WideCharToMultiByte(page, flags, Win32::Wide(text), wideLength, nullptr, 0,
                                         nullptr, used);
    if (size <= 0 || usedDefault) return false;
    std::string result(static_cast<size_t>(size), '\0');
    const int written = WideCharToMultiByte(page, flags, Win32::Wide(text), wideLength,
                                            &result[0], size, nullptr, used);
    if (written != size || usedDefault) return false;
    out.swap(result);
    return true;
}

}  // namespace Platform
