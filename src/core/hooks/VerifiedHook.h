// Placing an installer's detour on a located game routine: the routine's first bytes checked
// against the prologue the hook steals, then the hook put in. The hook engine never logs; this
// is where a routine that opens differently, or a refusal of the engine, becomes the
// installer's ERROR line, worded alike for every routine.
#pragma once

#include <cstdint>
#include <string>

#include "core/hooks/Hook.h"

namespace VerifiedHook {

// How the line for a routine that opens differently is worded.
enum class Mismatch {
    OpensAsExpected,     // "<name> does not open as expected (<reason>)"
    InstructionsStolen,  // "<name> does not open with the instructions Vestrel steals (<reason>)"
};

// Detours the routine named name at address when it opens with prologue. False, with ERROR
// "<name> does not open as expected (<reason>)" or "Cannot hook <name>: <reason>" logged,
// when it does not or the engine refuses; the routine is then left as it was. A consequence
// given ends the mismatch line: "...(<reason>); <consequence>".
bool Place(Hook& hook, const char* name, uintptr_t address, const void* detour,
           const uint8_t* prologue, uint32_t length,
           Mismatch wording = Mismatch::OpensAsExpected, const char* consequence = nullptr);

// The same step for installers that word their own line: the routine at the game address
// (preferred base) detoured when it is mapped and opens with prologue. Answers "" when placed,
// else the reason ("the address is not mapped", the byte comparison, or the engine's text);
// logs nothing.
std::string Try(Hook& hook, uintptr_t preferred, const void* detour, const uint8_t* prologue,
                uint32_t length);

}  // namespace VerifiedHook
