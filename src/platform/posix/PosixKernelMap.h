// The kernel's map of the process, read once and kept until the process maps, unmaps or loads
// something anew. Only the memory services use it, for pages the process never protected
// through them (a mod's stack and heap, a library's code).
#pragma once

#include <cstdint>

namespace PosixKernelMap {

// The PROT_* protection of the mapping holding page; false when the map has none.
bool Protection(uintptr_t page, int& protection);
// The kept map may no longer hold: the next lookup reads it again.
void Forget();
// How many times the map was read.
uint32_t Reads();

}  // namespace PosixKernelMap
