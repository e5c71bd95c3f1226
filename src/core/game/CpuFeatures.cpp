// The processor identification behind CpuFeatures. Each answer is a function-local constant:
// made on the first call from whichever thread comes first, so no static initialiser of
// another file can read it before it is set.
#include "core/game/CpuFeatures.h"

#include <cpuid.h>

namespace CpuFeatures {
namespace {

// Leaf 7, sub-leaf 0: structured extended features; EBX bit 8 is BMI2.
constexpr unsigned kExtendedFeaturesLeaf = 7;
constexpr unsigned kBmi2Bit = 1u << 8;
// Leaf 1: processor features; ECX bit 1 is PCLMULQDQ.
constexpr unsigned kFeaturesLeaf = 1;
constexpr unsigned kPclmulBit = 1u << 1;

bool AskBmi2() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // False when the processor has no leaf 7 (or, on 32-bit, no CPUID at all).
    if (__get_cpuid_count(kExtendedFeaturesLeaf, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (ebx & kBmi2Bit) != 0;
}

bool AskPclmul() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(kFeaturesLeaf, &eax, &ebx, &ecx, &edx) == 0) return false;
    return (ecx & kPclmulBit) != 0;
}

}  // namespace

bool HasBmi2() {
    static const bool has = AskBmi2();
    return has;
}

bool HasPclmul() {
    static const bool has = AskPclmul();
    return has;
}

}  // namespace CpuFeatures
