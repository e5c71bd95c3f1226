// Writing bytes over game memory whatever its protection: made writable, written, its
// protection put back and the instruction cache flushed, since the bytes may be code.
#pragma once

#include <cstddef>

namespace BytePatch {

// False, with nothing written, when the range cannot be made writable. The caller has made
// sure the range is committed memory.
bool Write(void* address, const void* source, size_t count);

}  // namespace BytePatch
