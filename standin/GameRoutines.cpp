// Gathers the routine groups into the image's standard set.
#include "GameRoutines.h"

namespace Standin {

std::vector<Routine> StandardRoutines() {
    std::vector<Routine> routines;
    for (std::vector<Routine> (*group)() : {&MemoryRoutines}) {
        std::vector<Routine> more = group();
        routines.insert(routines.end(), more.begin(), more.end());
    }
    return routines;
}

}  // namespace Standin
