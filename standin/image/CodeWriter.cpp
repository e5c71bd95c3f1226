// Encoding of the stand-in's own instructions after a routine's signature bytes.
#include "CodeWriter.h"

#include <cstring>

namespace Standin {

using namespace X86;

// The starting offset counts against capacity, so the signature bytes before it use up part of the
// room.
CodeWriter::CodeWriter(uint8_t* start, size_t capacity, uint32_t offset)
    : start_(start), capacity_(capacity), offset_(offset) {}

void CodeWriter::Fail(const std::string& error) {
    // A later error would only follow from the first, so it is dropped.
    if (error_.empty()) error_ = error;
}

int32_t CodeWriter::RelativeFrom(const uint8_t* instructionEnd, const void* target) const {
    // The processor adds the displacement to the address after the instruction; a target behind
    // that gives a negative value.
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(target) -
                                reinterpret_cast<uintptr_t>(instructionEnd));
}

void CodeWriter::At(uint32_t offset) {
    if (offset < offset_) {
        Fail("code runs past offset 0x" + std::to_string(offset) + " where a branch lands");
        return;
    }
    // The Failed() test also ends the loop: after a failure Bytes no longer advances offset_,
    // which would then never reach the target.
    while (!Failed() && offset_ < offset) {
        Emit(kInt3);
    }
}

void CodeWriter::Bytes(const uint8_t* bytes, size_t count) {
    if (Failed()) return;
    // Checked before copying, so an instruction is written whole or not at all; one ending exactly
    // at capacity still fits.
    if (offset_ + count > capacity_) {
        Fail("the routine runs past the end of its section");
        return;
    }
    std::memcpy(Cursor(), bytes, count);
    offset_ += static_cast<uint32_t>(count);
}

void CodeWriter::Call(const void* target) {
    CallRel32 call;
    call.operand = RelativeFrom(Cursor() + sizeof(call), target);
    Emit(call);
}

void CodeWriter::Jump(const void* target) {
    JmpRel32 jump;
    jump.operand = RelativeFrom(Cursor() + sizeof(jump), target);
    Emit(jump);
}

void CodeWriter::JumpTo(uint32_t offset) {
    const int32_t shortDistance = static_cast<int32_t>(offset) -
                                  static_cast<int32_t>(offset_ + sizeof(JmpRel8));
    // From offset 0x10 to 0x20 the two-byte short form gives 0x20 - 0x12 = 14, which fits; a
    // distance of 128 takes the near jump.
    if (shortDistance >= -128 && shortDistance <= 127) {
        JmpRel8 jump;
        jump.operand = static_cast<int8_t>(shortDistance);
        Emit(jump);
    } else {
        Jump(start_ + offset);
    }
}

void CodeWriter::BranchTo(Condition condition, uint32_t offset) {
    const int32_t distance = static_cast<int32_t>(offset) -
                             static_cast<int32_t>(offset_ + sizeof(JccRel8));
    // Unlike JumpTo, this has no longer form to fall back on, so a far target is an error.
    if (distance < -128 || distance > 127) {
        Fail("a short branch cannot reach offset 0x" + std::to_string(offset));
        return;
    }
    JccRel8 branch;
    branch.opcode = static_cast<uint8_t>(condition);
    branch.operand = static_cast<int8_t>(distance);
    Emit(branch);
}

void CodeWriter::Push(Reg reg) {
    Emit(PushReg{static_cast<uint8_t>(0x50 + static_cast<uint8_t>(reg))});
}

void CodeWriter::Pop(Reg reg) {
    Emit(PopReg{static_cast<uint8_t>(0x58 + static_cast<uint8_t>(reg))});
}

void CodeWriter::PushImm(uint32_t value) {
    PushImm32 push;
    push.value = value;
    Emit(push);
}

void CodeWriter::PushStackSlot(uint8_t displacement) {
    X86::PushStackSlot push;
    push.displacement = displacement;
    Emit(push);
}

void CodeWriter::AddEsp(uint8_t bytes) {
    AddEspImm8 add;
    add.value = bytes;
    Emit(add);
}

void CodeWriter::Move(Reg to, Reg from) {
    MovRegReg move;
    // 0xC0 selects register to register, with the destination in bits 3 to 5 and the source in
    // bits 0 to 2: to 6, from 1 gives 0xF1.
    move.modrm =
        static_cast<uint8_t>(0xC0 + static_cast<uint8_t>(to) * 8 + static_cast<uint8_t>(from));
    Emit(move);
}

void CodeWriter::Zero(Reg reg) {
    XorRegReg zero;
    // Times 9 puts the same register number in both fields: 3 gives 0xDB.
    zero.modrm = static_cast<uint8_t>(0xC0 + static_cast<uint8_t>(reg) * 9);
    Emit(zero);
}

void CodeWriter::Ret() {
    Emit(X86::Ret{});
}

void CodeWriter::Ret(uint16_t argumentBytes) {
    RetImm16 ret;
    ret.bytes = argumentBytes;
    Emit(ret);
}

}  // namespace Standin
