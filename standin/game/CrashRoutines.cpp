// The faulting routines in assembly, so the registers at the fault are the ones the header
// names; and the routine that calls them, whose return address the crash report finds on
// the stack.
#include "CrashRoutines.h"

// Each routine saves what it changes, as a routine of the game would, then faults with
// EAX, EBX, ECX, EDX, ESI, EDI and EBP holding known values.
#define STANDIN_CRASH_PROLOGUE(ecx)     \
    "    push %ebp\n"                   \
    "    push %ebx\n"                   \
    "    push %esi\n"                   \
    "    push %edi\n"                   \
    "    mov $0xA1A1A1A1, %eax\n"       \
    "    mov $0xB2B2B2B2, %ebx\n"       \
    "    mov $" ecx ", %ecx\n"          \
    "    mov $0xD4D4D4D4, %edx\n"       \
    "    mov $0x5E5E5E5E, %esi\n"       \
    "    mov $0xD1D1D1D1, %edi\n"       \
    "    mov $0xBE0BE0B0, %ebp\n"
#define STANDIN_CRASH_EPILOGUE \
    "    pop %edi\n"           \
    "    pop %esi\n"           \
    "    pop %ebx\n"           \
    "    pop %ebp\n"           \
    "    ret\n"

__asm__(
    "    .text\n"
    "    .globl Standin_ReadFault\n"
    "    .type Standin_ReadFault, @function\n"
    "Standin_ReadFault:\n"
    STANDIN_CRASH_PROLOGUE("0x10")
    ".Lstandin_read_at:\n"
    "    mov (%ecx), %eax\n"
    STANDIN_CRASH_EPILOGUE
    "    .size Standin_ReadFault, . - Standin_ReadFault\n"

    "    .globl Standin_WriteFault\n"
    "    .type Standin_WriteFault, @function\n"
    "Standin_WriteFault:\n"
    STANDIN_CRASH_PROLOGUE("0x20")
    ".Lstandin_write_at:\n"
    "    mov %eax, (%ecx)\n"
    STANDIN_CRASH_EPILOGUE
    "    .size Standin_WriteFault, . - Standin_WriteFault\n"

    "    .globl Standin_CallNullFault\n"
    "    .type Standin_CallNullFault, @function\n"
    "Standin_CallNullFault:\n"
    STANDIN_CRASH_PROLOGUE("0")
    "    call *%ecx\n"
    STANDIN_CRASH_EPILOGUE
    "    .size Standin_CallNullFault, . - Standin_CallNullFault\n"

    "    .section .rodata\n"
    "    .globl Standin_ReadFaultOffset\n"
    "    .type Standin_ReadFaultOffset, @object\n"
    "    .size Standin_ReadFaultOffset, 4\n"
    "    .p2align 2\n"
    "Standin_ReadFaultOffset:\n"
    "    .long .Lstandin_read_at - Standin_ReadFault\n"
    "    .globl Standin_WriteFaultOffset\n"
    "    .type Standin_WriteFaultOffset, @object\n"
    "    .size Standin_WriteFaultOffset, 4\n"
    "Standin_WriteFaultOffset:\n"
    "    .long .Lstandin_write_at - Standin_WriteFault\n"
    "    .text\n");

extern "C" __attribute__((noinline)) void Standin_Crash(int kind) {
    switch (static_cast<Standin::CrashKind>(kind)) {
        case Standin::CrashKind::Read: Standin_ReadFault(); break;
        case Standin::CrashKind::Write: Standin_WriteFault(); break;
        case Standin::CrashKind::CallNull: Standin_CallNullFault(); break;
    }
    // Something after the call, so its return address lies inside this routine.
    __asm__ __volatile__("" ::: "memory");
}
