// The routine groups of the launcher dialog, each defined in the file of the routines it offers
// and gathered by LauncherArea.cpp.
#pragma once

#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

// The launcher dialog's routines and the launcher's own run.
std::vector<Routine> LauncherRoutines();

}  // namespace Standin
