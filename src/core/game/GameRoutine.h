// A game routine at its fixed address, where the running game has it.
#pragma once

#include <cstdint>

#include "core/frame/GameMemoryCheck.h"
#include "core/game/HostModule.h"

// The routine's address when its first byte is mapped, else null.
template <typename Routine>
Routine GameRoutineAt(uintptr_t preferred) {
    const uintptr_t address = HostModule::GameAddress(preferred);
    return GameMemoryCheck::Readable(address, 1) ? reinterpret_cast<Routine>(address) : nullptr;
}
