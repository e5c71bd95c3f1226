// Reading UTF-8 one sequence at a time, as Unicode's "maximal subpart" rule counts
// replacements: an ill-formed sequence spans its longest well-formed prefix (at least one
// byte) and stands for one U+FFFD. Pure text work: the POSIX layer converts with it as
// Windows' CP_UTF8 does, and the log cleans mods' texts with it.
#pragma once

#include <cstddef>

namespace Utf8 {

struct Sequence {
    size_t length;  // bytes taken, at least 1
    bool valid;
    char32_t code;  // the code point when valid
};

// The sequence at text[at]; at must be below length.
inline Sequence Decode(const unsigned char* text, size_t length, size_t at) {
    const unsigned char lead = text[at];
    if (lead < 0x80) return {1, true, lead};
    size_t extra = 0;
    char32_t code = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no encoded surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return {1, false, 0};
    }
    size_t taken = 1;
    for (size_t k = 0; k < extra; ++k, low = 0x80, high = 0xBF) {
        if (at + taken >= length) return {taken, false, 0};
        const unsigned char next = text[at + taken];
        if (next < low || next > high) return {taken, false, 0};
        code = (code << 6) | (next & 0x3F);
        ++taken;
    }
    return {taken, true, code};
}

}  // namespace Utf8
