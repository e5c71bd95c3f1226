// What the monsters table's listener slots share: the listener kept and put on the mod's
// release list, so a Release or the unload takes it out again.
#pragma once

#include <cstdint>

#include "core/ModHandle.h"
#include "core/ReleaseList.h"

namespace MonsterOps {

// The release id; 0 when the listener or its release entry could not be kept.
template <typename Add>
uint32_t Listen(ModHandle* handle, Add&& add, ReleaseList::Function remove) {
    const uint32_t id = add();
    if (id == 0) return 0;
    const uint32_t release = ReleaseList::Register(*handle, remove, id);
    if (release == 0) remove(id);
    return release;
}

}  // namespace MonsterOps
