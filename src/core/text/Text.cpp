// Text conversions, archive-name normalisation and the log's safe form of a text.
#include "core/text/Text.h"

#include <cstdio>
#include <cstring>

#include "platform/Platform.h"
#include "platform/Utf8.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr size_t kByteOrderMarkLength = sizeof kByteOrderMark - 1;
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Writes the escape a code point is shown as in the log into escape (at least 7 bytes) and
// answers its length; 0 when the character is written as it is.
size_t EscapeOf(char32_t code, char* escape) {
    const char named = code == '\r' ? 'r' : code == '\n' ? 'n' : code == '\t' ? 't' : '\0';
    if (named != '\0') return static_cast<size_t>(std::snprintf(escape, 7, "\\%c", named));
    const auto value = static_cast<unsigned>(code);
    if (code < 0x20 || code == 0x7F) {
        return static_cast<size_t>(std::snprintf(escape, 7, "\\x%02x", value & 0xFFu));
    }
    if ((code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029) {
        return static_cast<size_t>(std::snprintf(escape, 7, "\\u%04x", value & 0xFFFFu));
    }
    return 0;
}

}  // namespace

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
    // In place: a lookup of a game file name makes this one copy only.
    result.erase(0, start);
    return result;
}

std::string WithoutByteOrderMark(const std::string& text) {
    if (text.compare(0, kByteOrderMarkLength, kByteOrderMark) != 0) return text;
    return text.substr(kByteOrderMarkLength);
}

size_t ForLog(const char* text, size_t length, char* out, size_t limit) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t written = 0;
    size_t at = 0;
    while (at < length) {
        const Utf8::Sequence sequence = Utf8::Decode(bytes, length, at);
        char escape[8];
        const char* piece = kReplacement;
        size_t size = sizeof kReplacement - 1;
        if (sequence.valid) {
            size = EscapeOf(sequence.code, escape);
            piece = size != 0 ? escape : text + at;
            if (size == 0) size = sequence.length;
        }
        if (size > limit - written) break;
        std::memcpy(out + written, piece, size);
        written += size;
        at += sequence.length;
    }
    out[written] = '\0';
    return written;
}

}  // namespace Text
