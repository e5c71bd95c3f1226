// Text conversions and archive-name normalisation.
#include "core/Text.h"

#include "platform/Platform.h"

namespace Text {

std::string Utf8FromWide(const std::u16string& text) {
    if (text.empty()) return std::string();
    return Platform::Utf8FromUtf16(text.data(), text.size());
}

std::u16string WideFromUtf8(const std::string& text) {
    if (text.empty()) return std::u16string();
    return Platform::Utf16FromUtf8(text.data(), text.size());
}

std::string NormaliseArchivePath(const std::string& name) {
    std::string result = name;
    for (char& c : result) {
        if (c == '\\') c = '/';
    }
    size_t start = 0;
    while (result.size() - start > 1 && result.compare(start, 2, "./") == 0) start += 2;
    return result.substr(start);
}

}  // namespace Text
