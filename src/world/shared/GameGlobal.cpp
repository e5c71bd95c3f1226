// The game's lookups by name.
#include "world/shared/GameGlobal.h"

#include "core/frame/GameStatic.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/PropertyRow.h"

namespace GameGlobal {

// The game's routine receives only a pointer, so the name's length is checked here first; the word
// at resolver is then read anew on each call.
void* Lookup(uint32_t resolver, const char* name) {
    using LookupRoutine = void*(__attribute__((cdecl)) *)(const char* name);
    size_t length = 0;
    if (!Memory::IsCommittedText(name, PropertyRow::kLookupNameBytes, length) || length == 0) {
        return nullptr;
    }
    const uint32_t* word = GameStatic<uint32_t>::Now(resolver);
    if (word == nullptr || *word == 0) return nullptr;
    const auto address = static_cast<uintptr_t>(*word);
    // Probes a single byte, which is enough to refuse a pointer into unmapped memory.
    if (!Memory::IsCommitted(reinterpret_cast<const void*>(address), 1)) return nullptr;
    return reinterpret_cast<LookupRoutine>(address)(name);
}

}  // namespace GameGlobal
