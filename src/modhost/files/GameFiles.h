// Opening and closing a game file the way the game does: Package_OpenFile (through the package
// hook when it is placed) and the routine that closes what it answered.
#pragma once

#include "PackageHook.h"

namespace GameFiles {

// Whether both routines are there to call.
bool Reachable();
// Package_OpenFile on the path; null when the game has no such file. Only once Reachable().
GameFileRecord* Open(const char* path);
void Close(GameFileRecord* record);

}  // namespace GameFiles
