// The last error stored on a mod's handle, which every interface operation sets or clears.
#pragma once

#include <cstddef>

#include "api/OxelHost.h"

namespace ModError {

// The longest last-error text.
constexpr size_t kMaxText = 511;

// Stores the code and the formatted message (at most 511 characters; "" when the format
// fails, or when there is no memory to keep it) on a valid handle; a null format or an
// invalid handle stores nothing. Never throws. Always 0, so a failing operation may end with
// `return ModError::Set(...)`.
#if defined(__clang__)
int Set(ModHandle* handle, ApiError code, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
#else
int Set(ModHandle* handle, ApiError code, const char* format, ...)
    __attribute__((format(gnu_printf, 3, 4)));
#endif
// Code 0 and an empty text: what each operation that follows the convention does first.
void Clear(ModHandle* handle);

}  // namespace ModError
