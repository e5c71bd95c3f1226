// A game global at its fixed address and a game lookup by name through the routine a game word
// holds: each checked mapped before it is read or called, for every world capability.
#pragma once

#include <cstdint>

#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"

namespace GameGlobal {

// The global of type T at its preferred address, or null when it is not mapped.
template <typename T>
T* At(uint32_t preferred) {
    auto* global = reinterpret_cast<T*>(HostModule::GameAddress(preferred));
    return Memory::IsCommitted(global, sizeof(T)) ? global : nullptr;
}

// The game's lookup by name through the routine held at resolver; null for a null or empty
// name, an unmapped routine or a name the game does not know.
void* Lookup(uint32_t resolver, const char* name);

}  // namespace GameGlobal
