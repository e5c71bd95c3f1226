#include "core/mods/ModError.h"

#include <cstdarg>
#include <cstdio>

#include "core/crash/Guard.h"
#include "core/mods/LiveHandles.h"
#include "core/mods/ModHandle.h"

namespace ModError {

// The last error is written under the live handles' lock, as another thread's refused call
// writes it (ModHandle::Admit), and always in the room the handle was made with.
int Set(ModHandle* handle, ApiError code, const char* format, ...) {
    if (format == nullptr) return 0;
    char text[kMaxText + 1];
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

void Clear(ModHandle* handle) {
    LiveHandles::With(handle, [](ModHandle& mod) {
        mod.lastErrorCode = OXEL_ERROR_NONE;
        mod.lastErrorText.clear();
    });
}

}  // namespace ModError
