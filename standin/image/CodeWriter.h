// Writes a routine's machine code in place, instruction by instruction, at a cursor that
// starts where the routine's signature bytes end. Offsets are counted from the routine's
// first byte, as the branch targets inside the signatures are. The first fault (running
// out of room, a target behind the cursor or out of reach) is kept and stops all writing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "X86.h"

namespace Standin {

class CodeWriter {
public:
    // start: the routine's first byte; capacity: the bytes it may use from there.
    CodeWriter(uint8_t* start, size_t capacity, uint32_t offset);

    uint32_t Offset() const { return offset_; }
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

    // Pads with INT3 up to the offset, where a branch inside the routine lands.
    void At(uint32_t offset);

    void Bytes(const uint8_t* bytes, size_t count);
    void Bytes(std::initializer_list<uint8_t> bytes) { Bytes(bytes.begin(), bytes.size()); }
    // CALL or JMP to code outside the routine (C++ functions, other routines).
    void Call(const void* target);
    void Jump(const void* target);
    // Branches to an offset of this routine.
    void JumpTo(uint32_t offset);
    void BranchTo(X86::Condition condition, uint32_t offset);

    void Push(X86::Reg reg);
    void Pop(X86::Reg reg);
    void PushImm(uint32_t value);
    // PUSH [ESP+displacement]: passes on an argument of the routine's caller.
    void PushStackSlot(uint8_t displacement);
    void AddEsp(uint8_t bytes);
    void Move(X86::Reg to, X86::Reg from);
    void Zero(X86::Reg reg);
    void Ret();
    // RET n: the routine removes its own n bytes of arguments.
    void Ret(uint16_t argumentBytes);

private:
    template <typename Instruction>
    void Emit(const Instruction& instruction) {
        Bytes(reinterpret_cast<const uint8_t*>(&instruction), sizeof(instruction));
    }
    uint8_t* Cursor() const { return start_ + offset_; }
    int32_t RelativeFrom(const uint8_t* instructionEnd, const void* target) const;
    void Fail(const std::string& error);

    uint8_t* start_;
    size_t capacity_;
    uint32_t offset_;
    std::string error_;
};

}  // namespace Standin
