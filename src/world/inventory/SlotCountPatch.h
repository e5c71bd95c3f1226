// Giving the player more than five slots: fifteen instructions of the game's inventory code
// that add the player's slot offset are rewritten to use the loader's array, and six
// immediates hold the slot count. Every row is checked before the first byte is written, and
// a write the system refuses puts back what was already written: the game's code is never
// left partly rewritten without the loader knowing.
#pragma once

#include <cstdint>

struct ModHandle;

namespace SlotCountPatch {

// The whole of SetSlotCount (1 to 32); 1 when the count is in place, 0 after an ERROR line.
int32_t SetCount(ModHandle* owner, int32_t count);
// The mod that last set the count, or null.
ModHandle* Owner();
// When owner set the count: the first five slots go back into the player's record (those
// whose type is gone are emptied), the code and the count go back to the game's five.
void DropOwner(const ModHandle* owner);
// The uninstall: the same for whoever owns it, so nothing points into the loader afterwards.
void Restore();

}  // namespace SlotCountPatch
