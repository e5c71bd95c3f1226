// The crash report: a handler first in the vectored chain that writes the first eight
// crash-class exceptions of the process to the log (kind, place, access, registers, the
// code addresses on top of the stack) and never handles one; and the call with a fault
// guard that the loader uses wherever a fault must cost only the call that made it.
// One report is written at a time, so two threads faulting at once never mix their lines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Platform.h"

namespace CrashReport {

constexpr uint32_t kAccessViolation = 0xC0000005;       // STATUS_ACCESS_VIOLATION
constexpr uint32_t kInPageError = 0xC0000006;           // STATUS_IN_PAGE_ERROR
constexpr uint32_t kIllegalInstruction = 0xC000001D;    // STATUS_ILLEGAL_INSTRUCTION
constexpr uint32_t kArrayBoundsExceeded = 0xC000008C;   // STATUS_ARRAY_BOUNDS_EXCEEDED
constexpr uint32_t kIntegerDivideByZero = 0xC0000094;   // STATUS_INTEGER_DIVIDE_BY_ZERO
constexpr uint32_t kPrivilegedInstruction = 0xC0000096; // STATUS_PRIVILEGED_INSTRUCTION
constexpr uint32_t kStackOverflow = 0xC00000FD;         // STATUS_STACK_OVERFLOW

// Reports stop after this many.
constexpr int kMaxReports = 8;
// DescribeAddress's text, with its terminator.
constexpr size_t kLocationSize = 772;

// True for the seven crash classes.
bool IsCrashCode(uint32_t code);
// "access violation", ..., "stack overflow"; "exception" for any other code.
const char* KindText(uint32_t code);

// The handler itself: writes the report when the record is a crash class and fewer than
// eight were written; the exception always goes on to the next handler.
void CrashHandler(const Platform::FaultRecord* fault);

// Registers CrashHandler first in the vectored chain, unless it already is.
void Install();
// Takes it out of the chain again.
void Remove();
// Whether the handler is registered now.
bool Installed();
// Stops the symbol engine when a report started it, and forgets that it was tried.
void CleanupSymbols();

// "<module file>+0x<offset, 8 digits><symbol text>", where the symbol text is
// " in <name> (<file>:<line>)" with a source line, " in <name>+0x<displacement>" without,
// or empty when the symbol engine finds nothing. False when no module holds the address.
// The symbol engine is started at the first call of the process, and only tried once.
bool DescribeAddress(uint32_t address, char (&text)[kLocationSize]);
// The same without the symbol engine: module and offset only. For a thread whose stack is
// nearly spent, so it formats into text without calling the C library's printf.
bool DescribeModule(uint32_t address, char (&text)[kLocationSize]);

}  // namespace CrashReport
