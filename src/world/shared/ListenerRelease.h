// A listener a mod registers through a world table: kept in its list and put on the mod's
// release list, so a Release or the unload takes it out again.
#pragma once

#include <cstdint>

#include "core/mods/ModHandle.h"
#include "core/mods/ReleaseList.h"

namespace ListenerRelease {

// add() keeps the listener and answers its id (0: not kept); the answer is the release id, 0
// when either could not be kept (the listener is then removed again).
template <typename Add>
uint32_t Listen(ModHandle* handle, Add&& add, ReleaseList::Function remove) {
    const uint32_t id = add();
    if (id == 0) return 0;
    const uint32_t release = ReleaseList::Register(*handle, remove, id);
    if (release == 0) remove(id);
    return release;
}

}  // namespace ListenerRelease
