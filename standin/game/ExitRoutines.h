// The game's exit, App_Shutdown: the game calls it once as it ends, with no arguments, and
// the loader detours it to be torn down with the game. The routine starts with its signature
// bytes, run for real, so the detour's trampoline runs the stolen prologue as the game would.
#pragma once

#include <cstdint>
#include <functional>

namespace Standin {

// App_Shutdown: no stack arguments, and nothing in ECX or EDX; the loader uses no result.
using AppShutdownRoutine = uint32_t(__attribute__((cdecl))*)();

// Its first 6 bytes as the game has them: PUSH EBX / PUSH 0x4CCCB0 (the text it logs).
constexpr uint8_t kAppShutdownPrologue[] = {0x53, 0x68, 0xB0, 0xCC, 0x4C, 0x00};

namespace GameExits {

// Calls of the game's own routine since the last Reset.
uint32_t Count();
// Runs inside the game's routine at every call from now on (a test looks at the loader and
// the routine's bytes from there); an empty function runs nothing.
void Observe(std::function<void()> observer);
void Reset();

}  // namespace GameExits

}  // namespace Standin
