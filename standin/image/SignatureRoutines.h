// The rows of the loader's signature table that no area of the stand-in runs.
#pragma once

#include <vector>

#include "Routine.h"

namespace Standin {

// Every row of the loader's signature table that provided does not already name, as its
// signature bytes alone (wildcards filled with non-zero bytes), at its expected address.
std::vector<Routine> SignatureRoutines(const std::vector<Routine>& provided);

}  // namespace Standin
