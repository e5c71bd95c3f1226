// UTF-8 and UTF-16 conversions of the POSIX side, following the Windows defaults for
// CP_UTF8 with flags 0: whatever cannot be converted becomes U+FFFD. A game path's 8-bit
// text is UTF-8 here, refused rather than replaced.
#include "platform/Platform.h"
#include "platform/Utf8.h"

namespace {

// The code point written for a lone surrogate here or a sequence the decoder marks invalid; in
// UTF-8 it comes out as EF BF BD.
constexpr char32_t kReplacement = 0xFFFD;

// Picks the shortest form by range and checks nothing else, so callers must replace surrogates
// first. U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // Twenty bits remain, split ten and ten: U+1F600 leaves 0xF600, which gives D83D DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

namespace Platform {

std::string Utf8FromUtf16(const char16_t* text, size_t length) {
    std::string out;
    if (text == nullptr) return out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t c = text[i];
        // The bound is tested before text[i + 1] is read, so a high surrogate at the very end
        // counts as lone.
        if (IsHighSurrogate(c) && i + 1 < length && IsLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string Utf16FromUtf8(const char* text, size_t length) {
    std::u16string out;
    if (text == nullptr) return out;
    out.reserve(length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length) {
        const Utf8::Sequence sequence = Utf8::Decode(bytes, length, i);
        AppendUtf16(out, sequence.valid ? sequence.code : kReplacement);
        // Bad sequences advance by their reported length too; the loop ends only if that is at
        // least 1.
        i += sequence.length;
    }
    return out;
}

// Checks the whole text before converting, so a lone surrogate returns false and leaves out empty.
bool GameTextFromUtf16(const char16_t* text, size_t length, std::string& out) {
    out.clear();
    // Null text is accepted only with length 0, as an empty string.
    if (text == nullptr) return length == 0;
    for (size_t i = 0; i < length; ++i) {
        if (IsHighSurrogate(text[i]) && i + 1 < length && IsLowSurrogate(text[i + 1])) {
            ++i;
        } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
            return false;
        }
    }
    out = Utf8FromUtf16(text, length);
    return true;
}

}  // namespace Platform
