// What the processor offers beyond the build's baseline, for code that has a faster build of
// itself to choose at run time. Asked of the processor once, on first use.
#pragma once

namespace CpuFeatures {

// The BMI2 instructions (shlx, shrx, sarx, bzhi, pdep, pext, rorx, mulx); they need no
// operating-system support, so the processor's word is enough, in 32-bit mode as in 64-bit.
bool HasBmi2();

// The carry-less multiply (pclmulqdq) on the SSE registers, whose state every operating system
// the loader runs on saves already (the build's baseline is SSE2).
bool HasPclmul();

}  // namespace CpuFeatures
