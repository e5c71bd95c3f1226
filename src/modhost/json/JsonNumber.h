// Decimal text to the nearest double, ties to even: what strtod gives in the "C" locale,
// computed with integers alone so that neither the process's locale (the game may set one
// with a decimal comma) nor the x87 unit's double rounding of i386 code can change it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace JsonNumber {

// Reads the longest prefix of text of the form -? digits (. digits)? ([eE] [+-]? digits)?
// and returns the bytes read, 0 when there is no leading digit (value is then untouched).
// A '.' or an exponent marker without digits after it is not read. Magnitudes beyond the
// doubles become an infinity of the number's sign, and those below the smallest
// subnormal a zero of its sign.
size_t Convert(const char* text, size_t length, double& value);

// ConvertSmall's numbers other than the whole ones a double holds.
bool ConvertScaled(bool negative, uint64_t digits, int64_t exponent, double& value);

// digits * 10^exponent with its sign, for the common numbers that need no big integers
// (digits below 10^19, exponent within 27 of zero): true with the value, as Convert would
// give it for the same number; false, value untouched, when Convert must do it. Whole
// numbers up to 2^53, the commonest of all, cost no call: converting one is exact whatever
// the floating-point unit's precision and rounding (a signed source keeps i386 to one load).
inline bool ConvertSmall(bool negative, uint64_t digits, int64_t exponent, double& value) {
    if (exponent != 0 || digits > (1ULL << 53)) {
        return ConvertScaled(negative, digits, exponent, value);
    }
    const double whole = static_cast<double>(static_cast<int64_t>(digits));
    value = negative ? -whole : whole;  // a zero keeps its sign
    return true;
}

}  // namespace JsonNumber
