// The committed-memory test every pointer from a mod or a game record passes before the loader
// reads or writes through it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Memory {

// False for null; true when the whole range lies in one committed region of memory. A length
// that would run past the end of the address space counts as not committed.
bool IsCommitted(const void* address, size_t length);
// For count records of size bytes each, from a mod or a game record: false for a count below
// 1 or a total past the address space (a game count is not trusted to be small), else
// IsCommitted of the whole.
bool IsCommittedArray(const void* address, int64_t count, size_t size);
// For a zero-ended text from a mod or a game record: true with its length when the zero
// lies within the first limit bytes and every byte up to it is committed; else false.
bool IsCommittedText(const char* text, size_t limit, size_t& length);

}  // namespace Memory
