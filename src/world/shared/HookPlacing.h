// Placing one detour on a game routine the world capabilities verify first: a routine that
// opens otherwise than expected is left untouched and reported once, with what a mod loses.
#pragma once

#include <cstdint>

class Hook;

namespace HookPlacing {

// ERROR "<name> does not open as expected[ (<reason>)]<consequence>" when the bytes differ
// (the reason shown when showReason), "Cannot hook <name>: <reason>" when the engine refuses.
bool Place(Hook& hook, const char* name, uintptr_t address, const void* detour,
           const uint8_t* prologue, uint32_t length, bool showReason, const char* consequence);

}  // namespace HookPlacing
