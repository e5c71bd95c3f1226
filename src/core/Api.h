// Helpers every interface table shares. IsCommitted is the one test a pointer from a mod or
// a game record passes before the loader reads or writes through it.
#pragma once

#include <cstddef>

namespace Api {

// False for null; true when the whole range lies in one committed region of memory. A length
// that would run past the end of the address space counts as not committed.
bool IsCommitted(const void* address, size_t length);

}  // namespace Api
