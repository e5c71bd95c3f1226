// The shared helpers of the interface tables; the committed-memory tests are in
// CommittedMemory.cpp, which builds without the rest of the loader.
#include "core/Api.h"

#include <cstdarg>
#include <cstdio>

#include "core/Guard.h"
#include "core/ModHandle.h"
#include "core/ReleaseList.h"

namespace {

constexpr size_t kErrorTextBytes = 512;

}  // namespace

namespace Api {

int SetError(ModHandle* handle, ApiError code, const char* format, ...) {
    if (format == nullptr || !ModHandle::IsValid(handle)) return 0;
    char text[kErrorTextBytes];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    handle->lastErrorCode = code;
    // Without memory for the text the code still tells, and no older text is left beside it.
    handle->lastErrorText.clear();
    if (written > 0) {
        Guard::Run("the text of a mod's last error", [&] { handle->lastErrorText = text; });
    }
    return 0;
}

void ClearError(ModHandle* handle) {
    if (!ModHandle::IsValid(handle)) return;
    handle->lastErrorCode = OXEL_ERROR_NONE;
    handle->lastErrorText.clear();
}

void OXEL_CALL Release(ModHandle* handle, uint32_t id) {
    Guard::Run("a mod's call of Release", [&] {
        if (!ModHandle::IsValid(handle)) return;
        ClearError(handle);
        ReleaseList::Release(handle->releases, id);
    });
}

void OXEL_CALL ReleaseKeepError(ModHandle* handle, uint32_t id) {
    Guard::Run("a mod's call of Release", [&] {
        if (!ModHandle::IsValid(handle)) return;
        ReleaseList::Release(handle->releases, id);
    });
}

}  // namespace Api
