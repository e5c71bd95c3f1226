// The table-driven fast path of Inflate: its decoding loops (InflateLoops.h) built for the
// build's baseline, and the choice between them and their BMI2 build (InflateFastBmi2.cpp),
// made from what the processor offers.
#include "InflateFast.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Inflate.h"
#include "InflateWord.h"
#include "core/game/CpuFeatures.h"

namespace InflateFast {

namespace Generic {
#include "InflateLoops.h"
}  // namespace Generic

namespace Bmi2 {
// InflateLoops.h built for BMI2, in InflateFastBmi2.cpp.
bool Codes(InflateBits& bits, const Tables& tables, InflateBlocks::Output& output);
}  // namespace Bmi2

Instructions Best() { return CpuFeatures::HasBmi2() ? Instructions::Bmi2 : Instructions::Generic; }

bool Codes(InflateBits& bits, const Tables& tables, InflateBlocks::Output& output, Instructions instructions) {
    return instructions == Instructions::Bmi2 ? Bmi2::Codes(bits, tables, output)
                                              : Generic::Codes(bits, tables, output);
}

}  // namespace InflateFast
