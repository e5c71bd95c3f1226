// Routine pointers in the game's data that the loader stands in for: read only when the slot
// is committed, written with the slot made writable for the write and its protection put back
// after it. Whether a slot still holds the loader's routine is the caller's test.
#pragma once

#include <cstdint>

namespace SlotPatch {

// The slot's 4 bytes; false, value untouched, when they are not committed.
bool Read(uintptr_t slot, uint32_t& value);
// False, nothing written, when the slot is not committed or cannot be made writable.
bool Write(uintptr_t slot, uint32_t value);

}  // namespace SlotPatch
