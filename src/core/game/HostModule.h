// The running game executable: its module handle, its load delta and its executable
// sections, found once at boot; and the first-bytes test every detour and patch passes
// before it touches game code. Nothing here writes to the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/game/Pattern.h"

namespace HostModule {

// Every game address is written for this base.
constexpr uintptr_t kPreferredBase = 0x400000;

struct Range {
    uintptr_t start;
    size_t size;
};

// Finds the host module and its executable sections. True at once when done before; false,
// logged at ERROR, when there is no module or it exposes no executable section.
bool Check();
bool Done();

// The module's base minus the preferred base; 0 until Check has run.
int32_t Delta();
// A fixed game address (written for the preferred base) where the running game has it.
uintptr_t GameAddress(uintptr_t preferred);
// The executable sections in header order; empty until Check has succeeded.
const std::vector<Range>& ExecutableRanges();
// The pattern's matches over the executable sections in order; a section is searched only
// while fewer than Pattern::kMaxMatches are listed, so more than one means ambiguous.
std::vector<const uint8_t*> FindInCode(const Pattern& pattern);
// The module's base address and the SizeOfImage of its PE optional header; 0 until Check
// has succeeded (the size also when the headers do not carry it).
uintptr_t Base();
uint32_t ImageSize();

// Whether the length bytes at the address are the expected ones. False with the reason when
// the range is not committed memory ("the address is not mapped") or on a difference, whose
// reason lists every compared byte of both sides. Never logs.
bool VerifyBytes(const void* address, const uint8_t* expected, size_t length,
                 std::string& reason);

// Each byte as two upper-case hex digits, separated by single blanks.
std::string HexBytes(const uint8_t* bytes, size_t length);

}  // namespace HostModule
