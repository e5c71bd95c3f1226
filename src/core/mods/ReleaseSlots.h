// The two forms of an interface table's Release operation.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"

namespace ReleaseSlots {

// Both release the entry with that id from a valid handle's release list; Release clears the
// last error first, ReleaseKeepError leaves it as it was.
void OXEL_CALL Release(ModHandle* handle, uint32_t id);
void OXEL_CALL ReleaseKeepError(ModHandle* handle, uint32_t id);

}  // namespace ReleaseSlots
