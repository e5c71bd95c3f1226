// Decimal to double by integer arithmetic. Every path first finds the exact value's leading
// 64 bits, its binary exponent and whether anything nonzero lies below them; one rounding
// step then makes the double from those. Common numbers take 64-bit shortcuts; the rest go
// through a small big-integer quotient that is exact whatever the digits.
#include "JsonNumber.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Any halfway point between two doubles has at most 768 significant decimal digits, so
// digits past this many only matter as "something nonzero follows".
constexpr size_t kMaxDigits = 800;
// Explicit exponents are capped here: past any double even after a fraction of billions of
// digits, and far from overflowing int64.
constexpr int64_t kExponentCap = 1000000000000000;

constexpr uint64_t kPow5[28] = {
    1ULL, 5ULL, 25ULL, 125ULL, 625ULL, 3125ULL, 15625ULL, 78125ULL, 390625ULL, 1953125ULL,
    9765625ULL, 48828125ULL, 244140625ULL, 1220703125ULL, 6103515625ULL, 30517578125ULL,
    152587890625ULL, 762939453125ULL, 3814697265625ULL, 19073486328125ULL,
    95367431640625ULL, 476837158203125ULL, 2384185791015625ULL, 11920928955078125ULL,
    59604644775390625ULL, 298023223876953125ULL, 1490116119384765625ULL,
    7450580596923828125ULL};

constexpr uint32_t kPow10[10] = {1,      10,      100,      1000,      10000,
                                 100000, 1000000, 10000000, 100000000, 1000000000};

int LeadingZeros(uint64_t x) { return x == 0 ? 64 : __builtin_clzll(x); }

double FromBits(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The double nearest to (top + f) * 2^exponent, where 0 <= f < 1 and sticky says f > 0.
// Exact when top has at least 54 significant bits or sticky is false, as every caller
// ensures: the rounding position then lies above top's lowest bit.
double Round(bool negative, uint64_t top, int64_t exponent, bool sticky) {
    const uint64_t sign = negative ? 1ULL << 63 : 0;
    if (top == 0) return FromBits(sign);
    const int shift = LeadingZeros(top);
    top <<= shift;
    exponent -= shift;
    // The value now lies in [2^e, 2^(e+1)).
    int64_t e = exponent + 63;
    if (e > 1023) return FromBits(sign | 0x7FF0000000000000ULL);
    int64_t drop = 11;
    if (e < -1022) drop += -1022 - e;  // subnormal: fewer mantissa bits
    if (drop > 64) return FromBits(sign);
    uint64_t mantissa;
    bool up;
    if (drop == 64) {
        mantissa = 0;
        up = top > (1ULL << 63) || (top == (1ULL << 63) && sticky);
    } else {
        mantissa = top >> drop;
        const uint64_t rest = top & ((1ULL << drop) - 1);
        const uint64_t half = 1ULL << (drop - 1);
        up = rest > half || (rest == half && (sticky || (mantissa & 1) != 0));
    }
    if (up) ++mantissa;
    if (drop > 11) {
        // A subnormal rounded up to 2^52 is the smallest normal: its bits say so unchanged.
        return FromBits(sign | mantissa);
    }
    if (mantissa == (1ULL << 53)) {
        mantissa >>= 1;
        ++e;
        if (e > 1023) return FromBits(sign | 0x7FF0000000000000ULL);
    }
    return FromBits(sign | (static_cast<uint64_t>(e + 1023) << 52) |
                    (mantissa & ((1ULL << 52) - 1)));
}

// 64 x 64 -> 128 bits: one instruction where the compiler has a 128-bit type, else from
// 32-bit halves (i386 has none).
void Multiply(uint64_t a, uint64_t b, uint64_t& high, uint64_t& low) {
#ifdef __SIZEOF_INT128__
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    high = static_cast<uint64_t>(product >> 64);
    low = static_cast<uint64_t>(product);
#else
    const uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
    const uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    low = (middle << 32) | (p00 & 0xFFFFFFFFu);
    high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
#endif
}

// digits * 10^exponent with digits < 10^19 and 0 <= exponent <= 27: digits * 5^exponent
// in 128 bits, then the power of two goes to the exponent.
double ScaleUp(bool negative, uint64_t digits, int64_t exponent) {
    uint64_t high, low;
    Multiply(digits, kPow5[exponent], high, low);
    if (high == 0) return Round(negative, low, exponent, false);
    const int zeros = LeadingZeros(high);
    const uint64_t top = zeros == 0 ? high : (high << zeros) | (low >> (64 - zeros));
    const bool sticky = (low << zeros) != 0;
    return Round(negative, top, exponent + 64 - zeros, sticky);
}

// digits / 10^k with 1 <= k <= 27, exactly: long division by 5^k, as many quotient bits at a
// time as the remainder can be shifted without overflow, until the quotient has 64 bits.
double DivideExactly(bool negative, uint64_t digits, int64_t k) {
    const uint64_t divisor = kPow5[k];
    const int room = LeadingZeros(divisor);  // remainder < divisor, so this shift is safe
    uint64_t quotient = digits / divisor;
    uint64_t remainder = digits % divisor;
    int64_t exponent = -k;
    while ((quotient >> 63) == 0) {
        int take = LeadingZeros(quotient);
        if (take > room) take = room;
        remainder <<= take;
        quotient = (quotient << take) | (remainder / divisor);
        remainder %= divisor;
        exponent -= take;
    }
    return Round(negative, quotient, exponent, remainder != 0);
}

// 1 / 5^k as the 128 bits floor(2^(127 + length) / 5^k), where 5^k has length bits: the
// quotient then lies strictly between 2^127 and 2^128.
struct Reciprocal {
    uint64_t high;
    uint64_t low;
    int length;
};

constexpr Reciprocal MakeReciprocal(int k) {
    const uint64_t divisor = kPow5[k];
    int length = 0;
    while (length < 64 && (divisor >> length) != 0) ++length;
    // Bit by bit through the dividend 1 followed by 127 + length zeros; the remainder stays
    // below 5^k < 2^63, so doubling it cannot overflow.
    Reciprocal r{0, 0, length};
    uint64_t remainder = 1;
    for (int i = 0; i < 127 + length; ++i) {
        remainder <<= 1;
        const bool bit = remainder >= divisor;
        if (bit) remainder -= divisor;
        r.high = (r.high << 1) | (r.low >> 63);
        r.low = (r.low << 1) | (bit ? 1 : 0);
    }
    return r;
}

struct ReciprocalTable {
    Reciprocal entry[28];
    constexpr ReciprocalTable() : entry{} {
        for (int k = 1; k < 28; ++k) entry[k] = MakeReciprocal(k);
    }
};

constexpr ReciprocalTable kReciprocals;

// digits / 10^k with 1 <= k <= 27 by one multiplication with the reciprocal of 5^k. With
// the digits shifted to w (top bit set), the product X = w * R is below the exact
// V = w * 2^(127 + length) / 5^k by less than w < 2^64, and never equal to it (5^k does not
// divide a power of two). So unless the 64 bits below X's top 64 are all ones, V's top 64
// bits are X's and something nonzero lies below them; otherwise (which includes every
// quotient that a double holds exactly) the long division decides.
double ScaleDown(bool negative, uint64_t digits, int64_t k) {
    const Reciprocal& r = kReciprocals.entry[k];
    const int zeros = LeadingZeros(digits);
    const uint64_t w = digits << zeros;
    uint64_t top, middle, carryHigh, below;
    Multiply(w, r.high, top, middle);
    Multiply(w, r.low, carryHigh, below);
    middle += carryHigh;
    if (middle < carryHigh) ++top;
    if (middle == ~0ULL) return DivideExactly(negative, digits, k);
    // digits / 10^k = V * 2^-(127 + length + zeros + k), and V = (top + f) * 2^128 with
    // f > 0 and top >= 2^62. Between 10^-27 and 10^19 the double is a normal one, and with
    // something nonzero below them the eleven bits under its mantissa round up exactly
    // when their first is set.
    const int shift = static_cast<int>(~top >> 63);
    top <<= shift;
    uint64_t mantissa = (top >> 11) + ((top >> 10) & 1);
    int64_t exponent = 64 - r.length - zeros - k - shift + 1023;
    if ((mantissa >> 53) != 0) {
        mantissa >>= 1;
        ++exponent;
    }
    return FromBits((negative ? 1ULL << 63 : 0) | (static_cast<uint64_t>(exponent) << 52) |
                    (mantissa & ((1ULL << 52) - 1)));
}

// Unsigned big integer, 32-bit limbs, least significant first; no leading zero limbs.
class Big {
public:
    void MultiplyAdd(uint32_t factor, uint32_t addend) {
        uint64_t carry = addend;
        for (uint32_t& limb : limbs_) {
            const uint64_t product = static_cast<uint64_t>(limb) * factor + carry;
            limb = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<uint32_t>(carry));
    }

    void MultiplyPow10(int64_t n) {
        for (; n >= 9; n -= 9) MultiplyAdd(kPow10[9], 0);
        if (n > 0) MultiplyAdd(kPow10[n], 0);
    }

    void ShiftLeft(int64_t bits) {
        if (limbs_.empty() || bits == 0) return;
        const size_t whole = static_cast<size_t>(bits / 32);
        const int part = static_cast<int>(bits % 32);
        if (part != 0) {
            uint32_t carry = 0;
            for (uint32_t& limb : limbs_) {
                const uint32_t next = limb >> (32 - part);
                limb = (limb << part) | carry;
                carry = next;
            }
            if (carry != 0) limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), whole, 0u);
    }

    int64_t BitLength() const {
        if (limbs_.empty()) return 0;
        return static_cast<int64_t>(limbs_.size()) * 32 - LeadingZeros(limbs_.back());
    }

    bool Bit(int64_t i) const { return (limbs_[static_cast<size_t>(i / 32)] >> (i % 32)) & 1; }

    bool IsZero() const { return limbs_.empty(); }

    // Bits [from, from + 64) (those below 0 read as zero), and whether any bit below from
    // is set.
    uint64_t Bits64(int64_t from, bool& sticky) const {
        uint64_t top = 0;
        for (int64_t i = from + 63; i >= from; --i) top = (top << 1) | (i >= 0 && Bit(i) ? 1 : 0);
        sticky = false;
        for (int64_t i = 0; i < from && !sticky; ++i) sticky = Bit(i);
        return top;
    }

    bool AtLeast(const Big& other) const {
        if (limbs_.size() != other.limbs_.size()) return limbs_.size() > other.limbs_.size();
        for (size_t i = limbs_.size(); i-- > 0;) {
            if (limbs_[i] != other.limbs_[i]) return limbs_[i] > other.limbs_[i];
        }
        return true;
    }

    // Requires *this >= other.
    void Subtract(const Big& other) {
        int64_t borrow = 0;
        for (size_t i = 0; i < limbs_.size(); ++i) {
            int64_t difference = static_cast<int64_t>(limbs_[i]) - borrow -
                                 (i < other.limbs_.size() ? other.limbs_[i] : 0);
            borrow = difference < 0 ? 1 : 0;
            limbs_[i] = static_cast<uint32_t>(difference + (borrow << 32));
        }
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

private:
    static int LeadingZeros(uint32_t x) { return ::LeadingZeros(x) - 32; }

    std::vector<uint32_t> limbs_;
};

// The significant digits of a number: the bytes of its integer and fraction parts read as
// one run, without the '.' between them.
struct DigitRun {
    const char* integer;
    size_t integerLength;
    const char* fraction;
    size_t fractionLength;

    size_t Size() const { return integerLength + fractionLength; }
    uint32_t At(size_t i) const {
        const char c = i < integerLength ? integer[i] : fraction[i - integerLength];
        return static_cast<uint32_t>(c - '0');
    }
};

// run[first, first + count) * 10^exponent, any count and exponent whose result lies
// between 10^-325 and 10^310.
double Exact(bool negative, const DigitRun& run, size_t first, size_t count, int64_t exponent) {
    Big value;
    const size_t used = count > kMaxDigits ? kMaxDigits : count;
    uint32_t chunk = 0;
    int chunkDigits = 0;
    for (size_t i = 0; i < used; ++i) {
        chunk = chunk * 10 + run.At(first + i);
        if (++chunkDigits == 9) {
            value.MultiplyAdd(kPow10[9], chunk);
            chunk = 0;
            chunkDigits = 0;
        }
    }
    if (chunkDigits != 0) value.MultiplyAdd(kPow10[chunkDigits], chunk);
    if (count > used) {
        // The run ends in a nonzero digit, so what is cut is nonzero: one digit 1 past the
        // kept ones sits on the same side of every halfway point as the whole tail.
        value.MultiplyAdd(10, 1);
        exponent += static_cast<int64_t>(count - used) - 1;
    }

    if (exponent >= 0) {
        value.MultiplyPow10(exponent);
        const int64_t length = value.BitLength();
        bool sticky = false;
        const uint64_t top = value.Bits64(length - 64, sticky);
        return Round(negative, top, length - 64, sticky);
    }

    // value / 10^-exponent, scaled by 2^shift so that the quotient has 63 or 64 bits, then
    // divided one quotient bit at a time.
    Big divisor;
    divisor.MultiplyAdd(1, 1);
    divisor.MultiplyPow10(-exponent);
    const int64_t shift = 63 - value.BitLength() + divisor.BitLength();
    if (shift >= 0) {
        value.ShiftLeft(shift);
    } else {
        divisor.ShiftLeft(-shift);
    }
    divisor.ShiftLeft(63);
    uint64_t quotient = 0;
    for (int i = 0; i < 64; ++i) {
        quotient <<= 1;
        if (value.AtLeast(divisor)) {
            value.Subtract(divisor);
            quotient |= 1;
        }
        value.ShiftLeft(1);
    }
    return Round(negative, quotient, -shift, !value.IsZero());
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

namespace JsonNumber {

bool ConvertScaled(bool negative, uint64_t digits, int64_t exponent, double& value) {
    if (digits >= 10000000000000000000ULL) return false;
    if (digits == 0) {
        value = Round(negative, 0, 0, false);
    } else if (exponent >= 0 && exponent <= 27) {
        value = ScaleUp(negative, digits, exponent);
    } else if (exponent < 0 && exponent >= -27) {
        value = ScaleDown(negative, digits, -exponent);
    } else {
        return false;
    }
    return true;
}

size_t Convert(const char* text, size_t length, double& value) {
    size_t position = 0;
    const bool negative = length > 0 && text[0] == '-';
    if (negative) ++position;

    DigitRun run{text + position, 0, nullptr, 0};
    while (position < length && IsDigit(text[position])) ++position;
    run.integerLength = static_cast<size_t>(text + position - run.integer);
    if (run.integerLength == 0) return 0;

    if (position + 1 < length && text[position] == '.' && IsDigit(text[position + 1])) {
        ++position;
        run.fraction = text + position;
        while (position < length && IsDigit(text[position])) ++position;
        run.fractionLength = static_cast<size_t>(text + position - run.fraction);
    }

    int64_t written = 0;
    if (position < length && (text[position] == 'e' || text[position] == 'E')) {
        size_t at = position + 1;
        bool exponentNegative = false;
        if (at < length && (text[at] == '+' || text[at] == '-')) {
            exponentNegative = text[at] == '-';
            ++at;
        }
        if (at < length && IsDigit(text[at])) {
            for (; at < length && IsDigit(text[at]); ++at) {
                if (written < kExponentCap) written = written * 10 + (text[at] - '0');
            }
            if (exponentNegative) written = -written;
            position = at;
        }
    }

    // The value is run[first..last] * 10^exponent, trailing zeros moved into the exponent.
    const size_t size = run.Size();
    size_t first = 0;
    while (first < size && run.At(first) == 0) ++first;
    if (first == size) {
        value = Round(negative, 0, 0, false);
        return position;
    }
    size_t last = size - 1;
    while (run.At(last) == 0) --last;
    const size_t count = last - first + 1;
    const int64_t exponent =
        written + static_cast<int64_t>(size - 1 - last) - static_cast<int64_t>(run.fractionLength);

    // 10^leading <= value < 10^(leading + 1).
    const int64_t leading = static_cast<int64_t>(count) - 1 + exponent;
    if (leading > 309) {
        value = Round(negative, 1, 2000, false);  // beyond the largest double
    } else if (leading < -325) {
        value = Round(negative, 0, 0, false);  // below half the smallest subnormal
    } else if (count <= 19) {
        uint64_t digits = 0;
        for (size_t i = first; i <= last; ++i) digits = digits * 10 + run.At(i);
        if (!ConvertSmall(negative, digits, exponent, value)) {
            value = Exact(negative, run, first, count, exponent);
        }
    } else {
        value = Exact(negative, run, first, count, exponent);
    }
    return position;
}

}  // namespace JsonNumber
