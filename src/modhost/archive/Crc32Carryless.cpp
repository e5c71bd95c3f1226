// The CRC-32 folded by carry-less multiplication, built for processors with PCLMULQDQ. Only
// Crc32::Update calls it, when the processor has the instruction. Eight 128-bit lanes are
// folded 128 bytes ahead at a time, so that eight multiplications are in flight at once (on
// 32-bit, with eight vector registers, some lanes are kept on the stack); then four lanes 64
// bytes ahead, then one, and the 64-bit remainder is reduced to 32 bits by Barrett's method. Each constant is x^n modulo the
// polynomial, reflected: n = 8*128 + 32 and 8*128 - 32 for a fold of 128 bytes, 4*128 +- 32
// for 64 bytes, 128 +- 32 for 16, then 64, and the Barrett pair.
// Invariant: every header is included above the PCLMUL region, so that no inline function of
// a header is built for PCLMUL here and then picked by the linker for the whole program
// (scripts/check-cpu-builds.sh checks the built binaries).
#include <emmintrin.h>
#include <wmmintrin.h>

#include <cstddef>
#include <cstdint>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("pclmul"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("pclmul")
#endif

namespace Crc32 {
namespace Carryless {

namespace {

// Multiplies the lane's low half by the constant's low half and its high half by the
// constant's high half, and adds (xor) both to next: the lane moved forward by the distance
// the constant stands for.
inline __m128i FoldInto(__m128i lane, __m128i constants, __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

inline __m128i Load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// The first kCount lanes, each moved forward by the constant's distance onto its 16 bytes of
// the kCount * 16 at at.
template <int kCount>
inline void FoldLanes(__m128i* lanes, __m128i constants, const uint8_t* at) {
    for (int i = 0; i < kCount; ++i) lanes[i] = FoldInto(lanes[i], constants, Load(at + 16 * i));
}

}  // namespace

uint32_t Fold(uint32_t state, const uint8_t* data, size_t length) {
    const __m128i byEight = _mm_set_epi64x(0x14A7FE880, 0x1E88EF372);
    const __m128i byFour = _mm_set_epi64x(0x1C6E41596, 0x154442BD4);
    const __m128i byOne = _mm_set_epi64x(0x0CCAA009E, 0x1751997D0);
    const __m128i toThirtyTwo = _mm_set_epi64x(0, 0x163CD6124);
    const __m128i barrett = _mm_set_epi64x(0x1F7011641, 0x1DB710641);
    const __m128i low32 = _mm_set_epi32(0, -1, 0, -1);

    __m128i lanes[8];
    for (int i = 0; i < 4; ++i) lanes[i] = Load(data + 16 * i);
    lanes[0] = _mm_xor_si128(lanes[0], _mm_cvtsi32_si128(static_cast<int>(state)));
    const uint8_t* at = data + 64;
    const uint8_t* const end = data + length;
    if (end - at >= 64) {
        for (int i = 4; i < 8; ++i) lanes[i] = Load(at + 16 * (i - 4));
        for (at += 64; end - at >= 128; at += 128) FoldLanes<8>(lanes, byEight, at);
        // The first four lanes onto the last four, 64 bytes on.
        for (int i = 0; i < 4; ++i) lanes[i] = FoldInto(lanes[i], byFour, lanes[i + 4]);
    }
    for (; end - at >= 64; at += 64) FoldLanes<4>(lanes, byFour, at);
    __m128i a = lanes[0];
    for (int i = 1; i < 4; ++i) a = FoldInto(a, byOne, lanes[i]);
    for (; at < end; at += 16) a = FoldInto(a, byOne, Load(at));

    // 128 bits to 64: the low half moved up by 64 bits onto the high half.
    a = _mm_xor_si128(_mm_clmulepi64_si128(a, byOne, 0x10), _mm_srli_si128(a, 8));
    // 64 bits to 32 significant ones, still as a 64-bit value.
    a = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(a, low32), toThirtyTwo, 0x00), _mm_srli_si128(a, 4));
    // Barrett: the quotient's estimate, times the polynomial, taken away.
    __m128i q = _mm_clmulepi64_si128(_mm_and_si128(a, low32), barrett, 0x10);
    q = _mm_clmulepi64_si128(_mm_and_si128(q, low32), barrett, 0x00);
    a = _mm_xor_si128(a, q);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(a, 4)));
}

}  // namespace Carryless
}  // namespace Crc32

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
