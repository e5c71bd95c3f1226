// Building a crash report's texts without printf: a report on an exhausted stack must not
// call into the C library's formatting, and the location text is made the same way for
// every report so both kinds describe a place alike.
#pragma once

#include <cstddef>
#include <cstdint>

namespace CrashText {

// Appends to a fixed buffer, cutting what does not fit; the text stays terminated.
class Appender {
public:
    Appender(char* out, size_t capacity) : out_(out), capacity_(capacity) {
        if (capacity_ != 0) out_[0] = '\0';
    }

    Appender& Text(const char* text) {
        for (; text != nullptr && *text != '\0'; ++text) Put(*text);
        return *this;
    }
    // Upper-case hexadecimal, at least digits wide: "%0*X".
    Appender& Hex(uint32_t value, int digits = 1) {
        char reversed[8];
        int count = 0;
        do {
            reversed[count++] = "0123456789ABCDEF"[value & 0xF];
            value >>= 4;
        } while (value != 0);
        for (int i = count; i < digits; ++i) Put('0');
        while (count > 0) Put(reversed[--count]);
        return *this;
    }
    Appender& Decimal(uint32_t value) {
        char reversed[10];
        int count = 0;
        do {
            reversed[count++] = char('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0) Put(reversed[--count]);
        return *this;
    }
    size_t Length() const { return length_; }

private:
    void Put(char c) {
        if (length_ + 1 >= capacity_) return;
        out_[length_++] = c;
        out_[length_] = '\0';
    }

    char* out_;
    size_t capacity_;
    size_t length_ = 0;
};

// The part after the last backslash.
inline const char* FileNamePart(const char* path) {
    const char* name = path;
    for (const char* c = path; *c != '\0'; ++c) {
        if (*c == '\\') name = c + 1;
    }
    return name;
}

}  // namespace CrashText
