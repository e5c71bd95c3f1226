// Unloading one mod. The steps run in a fixed order so that OxelShutdown comes after every
// registration of the mod was withdrawn and before its library is freed; each step finds
// nothing to do the second time round.
#include "core/FrameLists.h"
#include "core/ModHandle.h"
#include "core/ReleaseList.h"
#include "platform/Platform.h"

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
