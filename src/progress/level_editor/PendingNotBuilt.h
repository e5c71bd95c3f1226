// Until the grid and files half of the editor is built, its slots answer that this build
// cannot do what was asked.
#pragma once

#include "api/OxelHost.h"
#include "core/Operation.h"

namespace PendingNotBuilt {

template <typename Result, typename... Args>
Result OXEL_CALL Slot(ModHandle* handle, Args...) {
    return Operation::Run("a mod's call of a level editor operation", handle, Result{},
                          LastError::Clear, [&]() -> Result {
                              Api::SetError(handle, OXEL_ERROR_NOT_IN_THIS_BUILD,
                                            "this build cannot do that yet");
                              return Result{};
                          });
}

}  // namespace PendingNotBuilt
