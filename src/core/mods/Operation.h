// The prologue every interface operation runs: nothing escapes to the mod (Guard), a call from
// a thread other than the game's and a handle the loader did not hand out (or no longer holds,
// or without the OXEL tag) get the failure value (ModHandle::Admit), and the last error is
// cleared first where the interface's convention says so.
//
//   int OXEL_CALL Load(ModHandle* handle, const char* path) {
//       return Operation::Run("a mod's call of Load", handle, 0, LastError::Clear,
//                             [&]() -> int { ... });
//   }
#pragma once

#include "core/crash/Guard.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"

enum class LastError {
    Keep,   // the interface neither clears nor sets the last error
    Clear,  // cleared before the body runs
};

namespace Operation {

template <typename Result, typename Body>
Result Run(const char* what, ModHandle* handle, Result failure, LastError lastError,
           Body&& body) noexcept {
    return Guard::Run(what, failure, [&]() -> Result {
        if (!ModHandle::Admit(handle, lastError == LastError::Clear)) return failure;
        if (lastError == LastError::Clear) ModError::Clear(handle);
        return body();
    });
}

// Whether the mod's unload has begun, for a body that Run admitted the handle to; a table
// that follows the last-error convention also says so (not available now).
inline bool Unloading(ModHandle* handle, LastError lastError = LastError::Clear) {
    if (!handle->unloading) return false;
    if (lastError == LastError::Clear) {
        ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                      "the mod is being unloaded, so it can register nothing more");
    }
    return true;
}

// For operations that register, take or start something (a callback, a command, a hold, a
// claim, a model, a sound): refused with the failure value once the mod's unload has begun,
// since the withdrawal has run by then and what the mod got would outlive its library.
template <typename Result, typename Body>
Result Register(const char* what, ModHandle* handle, Result failure, LastError lastError,
                Body&& body) noexcept {
    return Run(what, handle, failure, lastError,
               [&]() -> Result { return Unloading(handle, lastError) ? failure : body(); });
}

// For operations that answer nothing.
template <typename Body>
void Run(const char* what, ModHandle* handle, LastError lastError, Body&& body) noexcept {
    Guard::Run(what, [&] {
        if (!ModHandle::Admit(handle, lastError == LastError::Clear)) return;
        if (lastError == LastError::Clear) ModError::Clear(handle);
        body();
    });
}

}  // namespace Operation
