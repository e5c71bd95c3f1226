// Calls a game routine the way game code does, from assembly, and reports what it left
// behind: EAX, how many of the 16 bytes of pushed argument slots are still on the stack
// (16 for a routine the caller cleans up after, less for one removing its arguments), and
// EBX, ESI and EDI, loaded with known values before the call and due back unchanged.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

struct ProbeResult {
    uint32_t eax;
    uint32_t stackLeft;
    uint32_t ebx;
    uint32_t esi;
    uint32_t edi;
};

constexpr uint32_t kProbeEbx = 0xB0B0B0B0;
constexpr uint32_t kProbeEsi = 0x51515151;
constexpr uint32_t kProbeEdi = 0xD1D1D1D1;

inline ProbeResult ProbeRoutine(uintptr_t routine, uint32_t ecx,
                                const std::array<uint32_t, 4>& arguments) {
    uint32_t eax = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(arguments.data()));
    uint32_t edx = static_cast<uint32_t>(routine);
    uint32_t ebx = kProbeEbx;
    uint32_t esi = kProbeEsi;
    uint32_t edi = kProbeEdi;
    // EBP anchors the stack across the call, so an unbalanced routine is measured, not fatal.
    asm volatile(
        "push %%ebp\n\t"
        "mov %%esp, %%ebp\n\t"
        "pushl 12(%%eax)\n\t"
        "pushl 8(%%eax)\n\t"
        "pushl 4(%%eax)\n\t"
        "pushl (%%eax)\n\t"
        "call *%%edx\n\t"
        "mov %%ebp, %%edx\n\t"
        "sub %%esp, %%edx\n\t"
        "mov %%ebp, %%esp\n\t"
        "pop %%ebp\n\t"
        : "+a"(eax), "+d"(edx), "+c"(ecx), "+b"(ebx), "+S"(esi), "+D"(edi)
        :
        : "memory", "cc");
    return {eax, edx, ebx, esi, edi};
}

// Whether the routine left the stack and registers as its calling form promises game code:
// stackLeft of the 16 pushed bytes still there, and EBX, ESI and EDI as they were.
inline testing::AssertionResult KeptCallingForm(const ProbeResult& result, uint32_t stackLeft) {
    if (result.stackLeft == stackLeft && result.ebx == kProbeEbx && result.esi == kProbeEsi &&
        result.edi == kProbeEdi) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << std::dec << result.stackLeft << " bytes left on the stack (expected " << stackLeft
           << std::hex << "), EBX 0x" << result.ebx << ", ESI 0x" << result.esi << ", EDI 0x"
           << result.edi << " (expected 0x" << kProbeEbx << ", 0x" << kProbeEsi << ", 0x"
           << kProbeEdi << ")";
}
