// Fixed-size wide formatting. The text is cut, never overrun: a longer result keeps its first
// 23 characters.
#include "modhost/FormatWide.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/text/Text.h"

size_t FormatWide(char16_t (&buffer)[kFormatWideLength], const char* format, ...) {
    buffer[0] = u'\0';
    if (format == nullptr) return 0;
    // Room for the whole wide buffer even when every character takes several UTF-8 bytes.
    char narrow[kFormatWideLength * 4];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(narrow, sizeof narrow, format, arguments);
    va_end(arguments);
    if (written < 0) return 0;

    const std::u16string wide = Text::WideFromUtf8(narrow);
    const size_t length = wide.size() < kFormatWideLength ? wide.size() : kFormatWideLength - 1;
    wide.copy(buffer, length);
    buffer[length] = u'\0';
    return length;
}
