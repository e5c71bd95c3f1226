// The stand-in Direct3D's function tables: a routine for every slot of each interface, the
// tables laid on one read-only page, and the pristine copy the live tables are compared with.
// Only the stand-in's Direct3D objects include this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Direct3D.h"

namespace Standin::Direct3D::Tables {

// Routines for every slot of the interface that do nothing but answer D3DERR_INVALIDCALL and
// take their arguments off the stack, as many as the method has.
std::vector<void*> Unsupported(Interface which);

// Lays the three tables (Direct3D8, Device8, Texture8) on a page made read-only afterwards;
// the first call only. Answers the live table of an interface.
void Lay(const std::vector<void*> (&routines)[3]);
void** Live(Interface which);
// The slots whose pointer is not the one laid, as "IDirect3DDevice8 slot 14".
std::vector<std::string> Replaced();

}  // namespace Standin::Direct3D::Tables
