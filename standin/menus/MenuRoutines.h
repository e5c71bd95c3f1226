// The game's menu registration, Menu_RegisterAll, and what each call of it saw. The routine
// starts with its signature bytes, run for real: a detour placed over it must hand on the
// caller's ECX, EDX and stack arguments exactly as the game passed them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Standin::MenuRegistrations {

// One call of Menu_RegisterAll.
struct Call {
    uint32_t ecx;                     // the menu system
    uint32_t edx;                     // as the caller left it
    uint32_t arguments[2];            // its two stack arguments
    std::vector<std::string> menus;   // the menus it registered, in order
    // How many calls of Loading_SetProgress had been made when it began.
    size_t progressCallsBefore;
};

// Every call since the last Reset, oldest first. The routine answers how many there have
// been, this one included.
std::vector<Call> Calls();
void Reset();

}  // namespace Standin::MenuRegistrations
