// printf formatting into a wide buffer of a fixed 24 characters, the size the loader gives
// the suffix of a transient copy's name (".%lu.dll" with the process id).
#pragma once

#include <cstddef>

constexpr size_t kFormatWideLength = 24;

// Formats as printf does, converts the UTF-8 result to UTF-16 and copies what fits of it,
// at most 23 characters, always terminated. Returns the characters copied.
size_t FormatWide(char16_t (&buffer)[kFormatWideLength], const char* format, ...)
    __attribute__((format(gnu_printf, 2, 3)));
