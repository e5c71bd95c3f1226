// Linked into every test program: the mods' life cycle, which boot registers first, registered
// as the program starts, since most tests load and unload mods through ModHandle without
// booting the loader.
#include "loader/ModLifeCycle.h"

namespace {

const bool registered = (ModLifeCycle::Register(), true);

}  // namespace
