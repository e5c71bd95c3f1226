// An entity's animation block described.
#include "graphics/mmd/ObjectAnim.h"

#include "core/memory/CommittedMemory.h"
#include "graphics/mmd/AnimRecords.h"
#include "graphics/mmd/AnimRegistry.h"

namespace ObjectAnim {

ObjectAnimInfo Describe(const void* record) {
    const auto* block = static_cast<const AnimBlock*>(record);
    auto* anim = static_cast<GameAnim*>(block->anim);
    ObjectAnimInfo info = {};
    info.size = sizeof info;
    // IdOf is reached only for an anim that IsGameAnim accepts; otherwise the id is 0.
    info.anim = AnimRegistry::IsGameAnim(anim) ? AnimRegistry::IdOf(anim) : 0;
    // All kAnimSequenceSize bytes have to be committed, or the sequence is given as empty text.
    info.sequence = Memory::IsCommitted(block->sequence, kAnimSequenceSize) ? block->sequence : "";
    info.value4C = block->value4C;
    info.value50 = block->value50;
    info.value54 = block->value54;
    info.value44 = block->value44;
    info.negative48 = block->value48 < 0 ? 1 : 0;
    // Bits 2 and 3 come out as 0 or 1: flags of 0x08 give flag2 0 and flag3 1.
    info.flag2 = (block->flags >> 2) & 1;
    info.flag3 = (block->flags >> 3) & 1;
    return info;
}

}  // namespace ObjectAnim
