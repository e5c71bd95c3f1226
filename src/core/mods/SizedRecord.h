// Handing a record back to a mod. The mod's record starts with its size word; the loader
// fills no more than that many bytes, since a mod built against an older, shorter record
// must not have its memory overwritten.
#pragma once

#include <cstdint>

namespace SizedRecords {

// Copies the smaller of the caller's size word and ownSize bytes of own into the caller's
// record and writes that number into its size word, which it returns. A size word below 4,
// a null record or one whose bytes are not committed, writable memory gets nothing: 0.
uint32_t CopyOut(void* callerRecord, const void* own, uint32_t ownSize);

}  // namespace SizedRecords
