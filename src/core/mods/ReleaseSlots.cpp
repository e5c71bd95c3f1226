/*
 * Lets a mod withdraw one registration by its id: each form admits the handle, then passes the
 * handle's list to ReleaseList::Release, all under Guard because the entry's function may throw.
 */
#include "core/mods/ReleaseSlots.h"

#include "core/crash/Guard.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/ReleaseList.h"

namespace ReleaseSlots {

void OXEL_CALL Release(ModHandle* handle, uint32_t id) {
    Guard::Run("a mod's call of Release", [&] {
        if (!ModHandle::Admit(handle, true)) return;
        ModError::Clear(handle);
        // An id that no entry has is ignored: the false result is dropped here.
        ReleaseList::Release(handle->releases, id);
    });
}

void OXEL_CALL ReleaseKeepError(ModHandle* handle, uint32_t id) {
    Guard::Run("a mod's call of Release", [&] {
        if (!ModHandle::IsValid(handle)) return;
        ReleaseList::Release(handle->releases, id);
    });
}

}  // namespace ReleaseSlots
