// The detours on the game's three level routines: they raise the LevelStamp and fire the level
// events around the game's own work, which always runs and whose result is handed back as it
// came. The world interface places the hooks and hands over the trampolines.
#pragma once

#include <cstdint>

namespace World {

// The game's routines as they were (the hooks' trampolines); null while not hooked. A level
// routine whose hook could not be written back keeps jumping to its detour, so the uninstall
// hands the kept trampolines over again.
void SetLevelRoutines(void* load, void* free, void* activateRoom);

// Level_Load: this in ECX, one stack argument the routine removes; a byte, non-zero on success.
__attribute__((thiscall)) uint8_t LevelLoadDetour(void* level, uint32_t argument);
// Level_Free: its arguments in ECX and EDX (and whatever the stack holds), which reach the
// game's routine untouched; a thunk that jumps into the routine, which returns to the game.
void LevelFreeDetour();
// Level_ActivateRoom: this in ECX, two stack arguments the routine removes; 0 on failure.
__attribute__((thiscall)) int32_t ActivateRoomDetour(void* level, uint32_t first,
                                                      uint32_t second);

}  // namespace World
