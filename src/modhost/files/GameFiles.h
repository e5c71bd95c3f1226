// Opening and closing a game file the way the game does: Package_OpenFile (through the package
// hook when it is placed) and the routine that closes what it answered.
#pragma once

#include <cstdint>

#include "PackageHook.h"

namespace GameFiles {

// The game's routine that closes a record Package_OpenFile answered: cdecl, the record as its
// one stack argument (at the preferred base).
constexpr uintptr_t kCloseFileRoutine = 0x422200;

// Whether both routines are there to call.
bool Reachable();
// Package_OpenFile on the path; null when the game has no such file. Only once Reachable().
GameFileRecord* Open(const char* path);
void Close(GameFileRecord* record);

}  // namespace GameFiles
