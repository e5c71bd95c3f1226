// The resolver: locates every routine of the signature table in the running executable,
// first at its expected address (shifted by the load delta), else by scanning the executable
// sections. Other code reads a routine's address by its row and tests it for 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/game/SignatureTable.h"

namespace Signatures {

// Locates one row and logs where it was found, or ERROR why not. Needs HostModule::Check.
bool Resolve(size_t row);

// Every row in order, also after a failure; true only when all were located. True at once
// once that has happened; a failed resolution is tried again in full by a later call.
bool ResolveAll();
bool IsResolved();

// The located address of a row; 0 for a row not located (or no such row).
uintptr_t Resolved(size_t row);

}  // namespace Signatures
