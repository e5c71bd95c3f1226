// A slot of the mmd table whose operation this loader does not offer yet: it is filled, so a
// mod can tell it from a slot a missing hook leaves null, and every call answers 0 with the
// last error "not in this build".
#pragma once

#include "core/Api.h"
#include "core/Operation.h"

namespace UnbuiltSlot {

template <typename Result, typename... Args>
Result OXEL_CALL Refuse(ModHandle* handle, Args...) {
    return Operation::Run("a mod's call of an mmd operation not built", handle, Result{},
                          LastError::Clear, [&] {
                              Api::SetError(handle, OXEL_ERROR_NOT_IN_THIS_BUILD,
                                            "this loader does not offer that operation yet");
                              return Result{};
                          });
}

template <typename Result, typename... Args>
void Fill(Result(OXEL_CALL*& slot)(ModHandle*, Args...)) {
    slot = &Refuse<Result, Args...>;
}

}  // namespace UnbuiltSlot
