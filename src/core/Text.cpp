// Text conversions, archive-name normalisation and the log's safe form of a text.
#include "core/Text.h"

#include <cstdio>

#include "platform/Platform.h"
#include "platform/Utf8.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// The minus 1 leaves out the literal's terminating zero, so the length is 3.
constexpr size_t kByteOrderMarkLength = sizeof kByteOrderMark - 1;
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The escape a code point is written as in the log; empty when it is written as it is.
std::string EscapeOf(char32_t code) {
    switch (code) {
        case '\r': return "\\r";
        case '\n': return "\\n";
        case '\t': return "\\t";
        default: break;
    }
    // Zero-filled, so a code that neither branch below formats comes back as the empty text that
    // ForLog takes to mean unescaped. A NUL does get an escape, \x00.
    char escape[16] = {};
    if (code < 0x20 || code == 0x7F) {
        std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(code));
    } else if ((code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029) {
        std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(code));
    }
    return escape;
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
    // Runs after the slash pass, so ".\.\a\b" has become "././a/b" and start moves 0, 2, 4, giving
    // "a/b". start grows only when two characters remain, so it never passes size() and the
    // unsigned subtraction cannot wrap.
    size_t start = 0;
    while (result.size() - start > 1 && result.compare(start, 2, "./") == 0) start += 2;
    return result.substr(start);
}

std::string WithoutByteOrderMark(const std::string& text) {
    // compare clamps to the text's own length, so a text shorter than the mark is unequal and
    // comes back whole.
    if (text.compare(0, kByteOrderMarkLength, kByteOrderMark) != 0) return text;
    return text.substr(kByteOrderMarkLength);
}

std::string ForLog(const std::string& text, size_t limit) {
    std::string result;
    result.reserve(text.size() < limit ? text.size() : limit);
    size_t at = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    while (at < text.size()) {
        const Utf8::Sequence sequence = Utf8::Decode(bytes, text.size(), at);
        std::string piece = sequence.valid ? EscapeOf(sequence.code) : kReplacement;
        if (piece.empty()) piece.assign(text, at, sequence.length);
        // limit counts output bytes, escapes included, and a piece goes in whole or ends the text:
        // with limit 5, "abcd" and a newline give "abcd", as the two-byte escape would make 6.
        if (result.size() + piece.size() > limit) break;
        result += piece;
        at += sequence.length;
    }
    return result;
}

}  // namespace Text
