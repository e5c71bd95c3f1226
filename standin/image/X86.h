// The i386 instructions the stand-in writes into its routines, one packed struct each with
// its encoding in the comment. Relative operands count from the end of the instruction.
#pragma once

#include <cstdint>

namespace Standin::X86 {

// Register numbers as the encodings use them.
enum class Reg : uint8_t { Eax = 0, Ecx = 1, Edx = 2, Ebx = 3, Esp = 4, Ebp = 5, Esi = 6, Edi = 7 };

// The condition byte of a short conditional jump (7x xx).
enum class Condition : uint8_t { Equal = 0x74, NotEqual = 0x75, Less = 0x7C };

#pragma pack(push, 1)

struct CallRel32 {
    uint8_t opcode = 0xE8;  // E8 xxxxxxxx: CALL +5+xxxxxxxx
    int32_t operand;
};
static_assert(sizeof(CallRel32) == 5);

struct JmpRel32 {
    uint8_t opcode = 0xE9;  // E9 xxxxxxxx: JMP +5+xxxxxxxx
    int32_t operand;
};
static_assert(sizeof(JmpRel32) == 5);

struct JmpRel8 {
    uint8_t opcode = 0xEB;  // EB xx: JMP +2+xx
    int8_t operand;
};
static_assert(sizeof(JmpRel8) == 2);

struct JccRel8 {
    uint8_t opcode;         // 7c xx: Jcc +2+xx, c the condition
    int8_t operand;
};
static_assert(sizeof(JccRel8) == 2);

struct PushReg {
    uint8_t opcode;         // 50+r: PUSH r32
};

struct PopReg {
    uint8_t opcode;         // 58+r: POP r32
};

struct PushImm32 {
    uint8_t opcode = 0x68;  // 68 xxxxxxxx: PUSH imm32
    uint32_t value;
};
static_assert(sizeof(PushImm32) == 5);

struct PushStackSlot {
    uint8_t opcode = 0xFF;  // FF 74 24 xx: PUSH DWORD [ESP+xx]
    uint8_t modrm = 0x74;
    uint8_t sib = 0x24;
    uint8_t displacement;
};
static_assert(sizeof(PushStackSlot) == 4);

struct AddEspImm8 {
    uint8_t opcode = 0x83;  // 83 C4 xx: ADD ESP, xx
    uint8_t modrm = 0xC4;
    uint8_t value;
};
static_assert(sizeof(AddEspImm8) == 3);

struct MovRegReg {
    uint8_t opcode = 0x8B;  // 8B /r: MOV r32, r/m32 (modrm C0 + to*8 + from)
    uint8_t modrm;
};
static_assert(sizeof(MovRegReg) == 2);

struct XorRegReg {
    uint8_t opcode = 0x33;  // 33 /r: XOR r32, r/m32 (modrm C0 + to*8 + from)
    uint8_t modrm;
};
static_assert(sizeof(XorRegReg) == 2);

struct Ret {
    uint8_t opcode = 0xC3;  // C3: RET
};

struct RetImm16 {
    uint8_t opcode = 0xC2;  // C2 xxxx: RET xxxx, removing xxxx bytes of arguments
    uint16_t bytes;
};
static_assert(sizeof(RetImm16) == 3);

// Fills every byte no routine uses, so a stray jump stops at once.
constexpr uint8_t kInt3 = 0xCC;  // CC: INT3

#pragma pack(pop)

}  // namespace Standin::X86
