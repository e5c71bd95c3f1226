// The editor's game routines as the grid and the files call them: member routines take their
// object in ECX and 0 in EDX and remove their own stack arguments (GCC's fastcall form); the
// game's C runtime is cdecl. Each answers null when its routine is not mapped.
#pragma once

#include <cstdint>

#include "core/game/GameRoutine.h"

namespace EditorCalls {

template <typename Result, typename... Args>
using Member = Result(__attribute__((fastcall))*)(void* object, uint32_t edx, Args...);

template <typename Result, typename... Args>
Member<Result, Args...> MemberAt(uint32_t preferred) {
    return GameRoutineAt<Member<Result, Args...>>(preferred);
}

}  // namespace EditorCalls
