// The level-pack slots of the sav table (1 to 13 and 34 to 36): the open-level list, the
// blocked list, the current pack, writing packs.sav, a pack's record and its new-game menu,
// and keeping a level's open state.
#pragma once

#include "api/OxelHost.h"

namespace PackOperations {

void FillSlots(::ProgressInterface& table);

}  // namespace PackOperations
