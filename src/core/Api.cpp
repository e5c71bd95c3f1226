// The shared helpers of the interface tables; the committed-memory tests are in
// CommittedMemory.cpp, which builds without the rest of the loader.
#include "core/Api.h"

#include <cstdarg>
#include <cstdio>

#include "core/Guard.h"
#include "core/LiveHandles.h"
#include "core/ModHandle.h"
#include "core/ReleaseList.h"

namespace {

constexpr size_t kErrorTextBytes = Api::kMaxErrorText + 1;

}  // namespace

namespace Api {

// The last error is written under the live handles' lock, as another thread's refused call
// writes it (ModHandle::Admit), and always in the room the handle was made with.
int SetError(ModHandle* handle, ApiError code, const char* format, ...) {
    if (format == nullptr) return 0;
    char text[kErrorTextBytes];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    LiveHandles::With(handle, [&](ModHandle& mod) {
        mod.lastErrorCode = code;
        // Without memory for the text the code still tells, and no older text is left beside it.
        mod.lastErrorText.clear();
        if (written > 0) {
            Guard::Run("the text of a mod's last error", [&] { mod.lastErrorText = text; });
        }
    });
    return 0;
}

void ClearError(ModHandle* handle) {
    LiveHandles::With(handle, [](ModHandle& mod) {
        mod.lastErrorCode = OXEL_ERROR_NONE;
        mod.lastErrorText.clear();
    });
}

void OXEL_CALL Release(ModHandle* handle, uint32_t id) {
    Guard::Run("a mod's call of Release", [&] {
        if (!ModHandle::Admit(handle, true)) return;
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
