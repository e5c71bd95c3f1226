// The routine groups of the game's files, each defined in the file of the routines it offers and
// gathered by FilesArea.cpp.
#pragma once

#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

// Package_OpenFile and the routine that closes what it opened.
std::vector<Routine> PackageRoutines();

}  // namespace Standin
