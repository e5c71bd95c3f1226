// Building elements from a mod's fragment of menu script with the game's own parsers: the
// element kinds' blocks become new elements added to the menu, the record blocks are merged
// into the menu's record arrays, the models block fills new model slots.
#pragma once

#include <cstdint>

struct ModHandle;

namespace MenuFragment {

// The first element built, else the first record, else the first model slot; null when
// nothing was built (logged). The fragment is the mod's text, already read.
void* Add(ModHandle* handle, const char* menuName, uint8_t* menu, const char* fragment);

}  // namespace MenuFragment
