// The fast path's decoding loops (InflateLoops.h) built for processors with BMI2, whose shifts
// and masks take their count from any register and leave the flags alone. Only
// InflateFast::Codes calls them, when the processor has BMI2. Invariant: every header is
// included above the BMI2 region, so that no inline function or template of a header is
// built for BMI2 here and then picked by the linker for the whole program; the region holds
// only the loops, in InflateFast::Bmi2 (scripts/check-cpu-builds.sh checks the built binaries).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Inflate.h"
#include "InflateFast.h"
#include "InflateWord.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("bmi2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("bmi2")
#endif

namespace InflateFast {
namespace Bmi2 {
#include "InflateLoops.h"
}  // namespace Bmi2
}  // namespace InflateFast

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
