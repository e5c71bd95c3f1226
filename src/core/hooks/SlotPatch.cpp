// Placing and putting back one slot. The slot is made writable before it is read, so a slot
// whose memory is gone (its library unloaded) is refused rather than read. Slots in the game's
// data are copied with memcpy: its words need not be aligned.
#include "core/hooks/SlotPatch.h"

#include <cstring>

#include "core/hooks/BytePatch.h"
#include "core/memory/CommittedMemory.h"
#include "platform/Platform.h"

namespace SlotPatch {

bool Read(uintptr_t slot, uint32_t& value) {
    const void* address = reinterpret_cast<const void*>(slot);
    if (!Memory::IsCommitted(address, sizeof value)) return false;
    std::memcpy(&value, address, sizeof value);
    return true;
}

bool Write(uintptr_t slot, uint32_t value) {
    void* address = reinterpret_cast<void*>(slot);
    return Memory::IsCommitted(address, sizeof value) && BytePatch::Write(address, &value, sizeof value);
}

bool Place(Patch& patch, void** slot, void* replacement) {
    uint32_t previous = 0;
    if (slot == nullptr || !Platform::MakeWritable(slot, sizeof(void*), previous)) return false;
    patch.original = *slot;
    *slot = replacement;
    patch.slot = slot;
    patch.replacement = replacement;
    Platform::RestoreProtection(slot, sizeof(void*), previous);
    return true;
}

bool Restore(Patch& patch) {
    if (patch.slot == nullptr) return true;
    uint32_t previous = 0;
    if (!Platform::MakeWritable(patch.slot, sizeof(void*), previous)) return false;
    const bool ours = *patch.slot == patch.replacement;
    if (ours) *patch.slot = patch.original;
    Platform::RestoreProtection(patch.slot, sizeof(void*), previous);
    if (!ours) return false;
    patch = Patch{};
    return true;
}

}  // namespace SlotPatch
