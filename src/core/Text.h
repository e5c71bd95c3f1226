// Text conversions between the system's UTF-16 paths and the UTF-8 texts of the loader and
// the mods, and the one form in which archive entry names are compared.
#pragma once

#include <string>

namespace Text {

// Empty for empty input or when the conversion fails; invalid input follows the system's
// default replacement rules.
std::string Utf8FromWide(const std::u16string& text);
std::u16string WideFromUtf8(const std::string& text);

// Backslashes become slashes, then leading "./" pairs go.
std::string NormaliseArchivePath(const std::string& name);

}  // namespace Text
