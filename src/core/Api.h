// Helpers every interface table shares: the committed-memory test every pointer from a mod or
// a game record passes before the loader reads or writes through it, the last error stored on
// a mod's handle, and the two forms of a table's Release operation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "api/OxelHost.h"

namespace Api {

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

// The longest last-error text.
constexpr size_t kMaxErrorText = 511;

// Stores the code and the formatted message (at most 511 characters; "" when the format
// fails, or when there is no memory to keep it) on a valid handle; a null format or an
// invalid handle stores nothing. Never throws. Always 0, so a failing operation may end with
// `return Api::SetError(...)`.
#if defined(__clang__)
int SetError(ModHandle* handle, ApiError code, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
#else
int SetError(ModHandle* handle, ApiError code, const char* format, ...)
    __attribute__((format(gnu_printf, 3, 4)));
#endif
// Code 0 and an empty text: what each operation that follows the convention does first.
void ClearError(ModHandle* handle);

// Table slots. Both release the entry with that id from a valid handle's release list;
// Release clears the last error first, ReleaseKeepError leaves it as it was.
void OXEL_CALL Release(ModHandle* handle, uint32_t id);
void OXEL_CALL ReleaseKeepError(ModHandle* handle, uint32_t id);

}  // namespace Api
