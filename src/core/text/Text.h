// Text conversions between the system's UTF-16 paths and the UTF-8 texts of the loader and
// the mods, the one form in which archive entry names are compared, and the forms in which
// texts from files and mods may enter the log.
#pragma once

#include <cstddef>
#include <string>

namespace Text {

// Empty for empty input or when the conversion fails; invalid input follows the system's
// default replacement rules.
std::string Utf8FromWide(const std::u16string& text);
std::u16string WideFromUtf8(const std::string& text);

// Backslashes become slashes, then leading "./" pairs go.
std::string NormaliseArchivePath(const std::string& name);

// The text without a leading UTF-8 byte-order mark (EF BB BF), as editors such as Notepad
// put before a file's first line.
std::string WithoutByteOrderMark(const std::string& text);

// The text as one log line may carry it: control characters become visible escapes (\r,
// \n, \t, \xHH for the other C0 controls and DEL, \uHHHH for the C1 controls and the
// Unicode line and paragraph separators), every ill-formed UTF-8 sequence becomes one
// U+FFFD, and valid UTF-8 stays as it is. Written to out, at most limit bytes cut at a whole
// character or escape, then a terminating zero (out holds limit + 1); answers the bytes
// written. Takes no memory of its own, so a crash report may log through it.
size_t ForLog(const char* text, size_t length, char* out, size_t limit);

}  // namespace Text
