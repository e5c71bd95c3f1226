// The game's memory routines: the tracked allocator and the name buffer assignment. Each
// starts with its signature bytes, run for real, and continues with code of ours that hands
// the rest to the allocator's C++ side. Offsets named kAt... are where the signatures' own
// branches land.
#include <cstring>

#include "Allocator.h"
#include "standin/image/GameAddresses.h"
#include "standin/memory/MemoryArea.h"

namespace Standin {

namespace {

using X86::Condition;
using X86::Reg;

// The copy inside NameBuffer_Assign, called as (buffer, buffer size, text, count) the way
// the C runtime's strncpy_s is: at most count characters and the terminator, cut to fit.
__attribute__((cdecl, force_align_arg_pointer)) int CopyName(char* buffer, uint32_t size,
                                                            const char* text, uint32_t count) {
    if (buffer == nullptr || size == 0) return 22;  // EINVAL
    if (text == nullptr) {
        buffer[0] = '\0';
        return 22;
    }
    uint32_t length = 0;
    while (length < count && length + 1 < size && text[length] != '\0') ++length;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return 0;
}

// NameBuffer_Assign with a null text leaves an empty name.
__attribute__((cdecl, force_align_arg_pointer)) void ClearName(char* buffer) {
    if (buffer != nullptr) buffer[0] = '\0';
}

// (size, source, line) -> block; cdecl. The signature saves EBX, ESI and EDI, allocates
// size + 0x118 and leaves the raw block in ESI.
Routine MemAllocTracked() {
    Routine routine;
    routine.name = "Mem_AllocTracked";
    routine.address = kMemAllocTrackedAddress;
    routine.pattern = "53 8B 5C 24 08 56 57 8D BB 18 01 00 00 57 E8 ?? ?? ?? ?? 8B F0 83 C4 04";
    routine.fills = {Fill::CallTo(&Allocator::RawAlloc)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // [ESP] EDI, ESI, EBX, return, size, source, line: each push moves the next one up.
        code.PushStackSlot(0x18);  // line
        code.PushStackSlot(0x18);  // source
        code.PushStackSlot(0x18);  // size
        code.Push(Reg::Esi);       // raw block
        code.Call(reinterpret_cast<const void*>(&Allocator::CompleteAlloc));
        code.AddEsp(0x10);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Ebx);
        code.Ret();
    };
    return routine;
}

// (block); cdecl. The signature returns early for null, loads the tracker global, steps back
// to the header and compares its tag, skipping the comparison when there is no tracker.
Routine MemFreeTracked() {
    constexpr uint32_t kAtNoTracker = 0x6E;  // 74 57 at +0x15
    constexpr uint32_t kAtNullBlock = 0x7D;  // 74 75 at +0x06
    constexpr uint32_t kAtUntagged = 0x7E;
    Routine routine;
    routine.name = "Mem_FreeTracked";
    routine.address = kMemFreeTrackedAddress;
    routine.pattern =
        "8B 44 24 04 85 C0 74 75 8B 0D ?? ?? ?? ?? 05 E8 FE FF FF 85 C9 74 57 BA AF AF 00 00 "
        "66 39 10";
    routine.fills = {Fill::Address(kMemTrackerAddress)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.BranchTo(Condition::NotEqual, kAtUntagged);
        code.JumpTo(kAtNoTracker);

        // A tagged block, or no tracker to ask: release it. EAX points at the header now,
        // the caller's block is still on the stack.
        code.At(kAtNoTracker);
        code.PushStackSlot(0x04);
        code.Call(reinterpret_cast<const void*>(&Allocator::Release));
        code.AddEsp(0x04);
        code.Ret();

        code.At(kAtNullBlock);
        code.Ret();

        // Not a block of ours: count it and leave the memory alone.
        code.At(kAtUntagged);
        code.PushStackSlot(0x04);
        code.Call(reinterpret_cast<const void*>(&Allocator::RefuseUntagged));
        code.AddEsp(0x04);
        code.Ret();
    };
    return routine;
}

// (block, new size, source, line) -> block; cdecl. The signature saves EBX, EBP, ESI and
// EDI, keeps the old block in EBP and the new size in EDI, allocates size + 0x118 into ESI
// and branches on success.
Routine MemReallocTracked() {
    constexpr uint32_t kAtAllocated = 0x3F;  // 75 1E at +0x1F
    Routine routine;
    routine.name = "Mem_ReallocTracked";
    routine.address = kMemReallocTrackedAddress;
    routine.pattern =
        "53 55 8B 6C 24 0C 56 57 8B 7C 24 18 8D 9F 18 01 00 00 53 E8 ?? ?? ?? ?? 8B F0 83 C4 04 "
        "85 F6 75 1E";
    routine.fills = {Fill::CallTo(&Allocator::RawAlloc)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // No memory: null, and the old block stays as it was.
        code.Zero(Reg::Eax);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Ebp);
        code.Pop(Reg::Ebx);
        code.Ret();

        // [ESP] EDI, ESI, EBP, EBX, return, block, size, source, line.
        code.At(kAtAllocated);
        code.PushStackSlot(0x20);  // line
        code.PushStackSlot(0x20);  // source
        code.Push(Reg::Edi);       // new size
        code.Push(Reg::Ebp);       // old block
        code.Push(Reg::Esi);       // raw block
        code.Call(reinterpret_cast<const void*>(&Allocator::CompleteRealloc));
        code.AddEsp(0x14);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Ebp);
        code.Pop(Reg::Ebx);
        code.Ret();
    };
    return routine;
}

// ECX = the 256-character name buffer, one stack argument (the text) that the routine
// removes. The signature copies at most 255 characters through the strncpy_s-like call.
Routine NameBufferAssign() {
    constexpr uint32_t kAtNullText = 0x2C;  // 74 21 at +0x09
    constexpr uint32_t kAtEpilogue = 0x1F;
    Routine routine;
    routine.name = "NameBuffer_Assign";
    routine.address = kNameBufferAssignAddress;
    routine.pattern =
        "8B 44 24 04 56 8B F1 85 C0 74 21 68 FF 00 00 00 50 68 00 01 00 00 56 E8 ?? ?? ?? ??";
    routine.fills = {Fill::CallTo(&CopyName)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.AddEsp(0x10);  // the copy's four arguments
        code.At(kAtEpilogue);
        code.Move(Reg::Eax, Reg::Esi);
        code.Pop(Reg::Esi);
        code.Ret(4);

        code.At(kAtNullText);
        code.Push(Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&ClearName));
        code.AddEsp(0x04);
        code.JumpTo(kAtEpilogue);
    };
    return routine;
}

}  // namespace

std::vector<Routine> MemoryRoutines() {
    return {MemAllocTracked(), MemFreeTracked(), MemReallocTracked(), NameBufferAssign()};
}

}  // namespace Standin
