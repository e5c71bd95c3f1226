// Routines of the stand-in that fault on purpose, as a game routine with a bug would: a read
// and a write through a bad pointer, and a call through a null routine pointer. Each loads
// known values into the registers first, so a crash report's register lines can be checked.
// They are plain exported symbols, so a program that exports its own symbols lets the crash
// report name them.
#pragma once

#include <cstdint>

namespace Standin {

enum class CrashKind { Read = 0, Write = 1, CallNull = 2 };

// The registers at the fault. ECX holds the address accessed (0 for the call).
constexpr uint32_t kCrashEax = 0xA1A1A1A1;
constexpr uint32_t kCrashEbx = 0xB2B2B2B2;
constexpr uint32_t kCrashEdx = 0xD4D4D4D4;
constexpr uint32_t kCrashEsi = 0x5E5E5E5E;
constexpr uint32_t kCrashEdi = 0xD1D1D1D1;
constexpr uint32_t kCrashEbp = 0xBE0BE0B0;
constexpr uint32_t kCrashReadAddress = 0x10;
constexpr uint32_t kCrashWriteAddress = 0x20;

}  // namespace Standin

extern "C" {
// The faulting routines, and the offsets of their faulting instructions.
void Standin_ReadFault();
void Standin_WriteFault();
void Standin_CallNullFault();
extern const uint32_t Standin_ReadFaultOffset;
extern const uint32_t Standin_WriteFaultOffset;
// The game's routine that calls one of them (a Standin::CrashKind).
void Standin_Crash(int kind);
}
