// The slots of the scores table.
#pragma once

#include "api/OxelHost.h"

namespace ScoreOperations {

void FillSlots(::ScoresInterface& table);
// Keep, filled last by the install.
int OXEL_CALL Keep(ModHandle* handle, int index, int keep, int sealed);

}  // namespace ScoreOperations
