// Making, withdrawing and destroying a mod's handle. Unload runs its steps in a fixed order
// so that OxelShutdown comes after every registration of the mod was withdrawn and before
// its library is freed; each step finds nothing to do the second time round.
#include "core/ModHandle.h"

#include "core/Api.h"
#include "core/FrameLists.h"
#include "core/ReleaseList.h"

ModHandle* ModHandle::New() {
    return new ModHandle();
}

void ModHandle::Delete(ModHandle* handle) {
    if (handle == nullptr) return;
    Unload(handle);
    delete handle;
}

bool ModHandle::IsValid(const ModHandle* handle) {
    // A mod may pass any value: the tag is read only where memory is there to read.
    if (handle == nullptr || !Api::IsCommitted(handle, sizeof handle->tag)) return false;
    return handle->tag == kModHandleTag;
}

void ModHandle::Unload(ModHandle* handle) {
    if (handle == nullptr) return;
    UpdateList::Remove(handle);

    // Each capability withdraws what this mod registered with it here, in install order,
    // before the release list runs.

    ReleaseList::ReleaseAll(handle->releases);

    if (handle->initSucceeded && handle->oxelShutdown != nullptr) handle->oxelShutdown();
    handle->initSucceeded = false;
    handle->oxelShutdown = nullptr;
    if (handle->module != nullptr) {
        Platform::FreeLibrary(handle->module);
        handle->module = nullptr;
    }
    handle->DropTransientCopy();

    handle->id.clear();
    handle->version.clear();
    handle->host = OxelHost{};
}
