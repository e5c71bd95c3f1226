// A game routine at its fixed address, where the running game has it.
#pragma once

#include <cstdint>

#include "core/frame/GameMemoryCheck.h"
#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"

// The routine's address when its first byte is mapped, else null.
template <typename Routine>
Routine GameRoutineAt(uintptr_t preferred) {
    const uintptr_t address = HostModule::GameAddress(preferred);
    return GameMemoryCheck::Readable(address, 1) ? reinterpret_cast<Routine>(address) : nullptr;
}

// The routine a word of the game's at preferred holds, when the word is committed and so is the
// routine's first byte; else null.
template <typename Routine>
Routine GameRoutineHeldAt(uintptr_t preferred) {
    const auto* word = reinterpret_cast<const uintptr_t*>(HostModule::GameAddress(preferred));
    if (!Memory::IsCommitted(word, sizeof *word)) return nullptr;
    const auto* code = reinterpret_cast<const void*>(*word);
    return Memory::IsCommitted(code, 1) ? reinterpret_cast<Routine>(*word) : nullptr;
}
