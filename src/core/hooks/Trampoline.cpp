// Building trampoline blocks and prologue patches. Relative operands count from the end of
// the jump, so a jump is always encoded for the address it will run at.
#include "core/hooks/Trampoline.h"

#include <cstring>

#include "platform/Platform.h"

namespace Trampoline {

JumpRel32 JumpFrom(const void* at, const void* destination) {
    JumpRel32 jump;
    const uintptr_t next = reinterpret_cast<uintptr_t>(at) + sizeof(JumpRel32);
    jump.operand = static_cast<int32_t>(reinterpret_cast<uintptr_t>(destination) - next);
    return jump;
}

void* Create(const uint8_t* target, uint32_t length) {
    auto* block = static_cast<uint8_t*>(Platform::AllocateExecutable(kBlockSize));
    if (block == nullptr) return nullptr;
    std::memcpy(block, target, length);
    const JumpRel32 back = JumpFrom(block + length, target + length);
    std::memcpy(block + length, &back, sizeof(back));
    Platform::FlushInstructionCache(block, length + sizeof(back));
    return block;
}

void Free(void* block) {
    if (block != nullptr) Platform::FreeExecutable(block);
}

void BuildPatch(uint8_t* out, const uint8_t* target, const void* detour, uint32_t length) {
    const JumpRel32 jump = JumpFrom(target, detour);
    std::memcpy(out, &jump, sizeof(jump));
    std::memset(out + sizeof(jump), kNop, length - sizeof(jump));
}

}  // namespace Trampoline
