// What the fuzz targets fed through the JSON reader accept as its refusal: one of the
// reader's reasons followed by " at byte N", with N inside the input. A new reason of the
// reader is added here once, for every target.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace JsonReasons {

inline const char* const kReasons[] = {
    "nesting is too deep", "unexpected end of document", "unknown literal",
    "expected '\"'", "expected ':'", "a number cannot start with a zero", "expected a number",
    "expected a digit after the decimal point", "expected a digit in the exponent",
    "the number cannot be represented", "unterminated string", "unterminated escape",
    "truncated \\u escape", "malformed \\u escape", "unknown escape sequence",
    "high surrogate without a low surrogate", "invalid low surrogate", "unpaired low surrogate",
    "unterminated array", "expected ',' or ']'", "unterminated object", "duplicate object key",
    "expected ',' or '}'", "trailing data after the top-level value"};

inline bool Known(const std::string& error, size_t size) {
    for (const char* reason : kReasons) {
        const size_t length = std::strlen(reason);
        if (error.compare(0, length, reason) != 0) continue;
        size_t offset = 0;
        int consumed = 0;
        if (std::sscanf(error.c_str() + length, " at byte %zu%n", &offset, &consumed) != 1) {
            continue;
        }
        if (length + static_cast<size_t>(consumed) == error.size() && offset <= size) return true;
    }
    return false;
}

}  // namespace JsonReasons
