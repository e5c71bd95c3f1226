// The two blocks of log lines that boot writes: who is running where, and the load order.
#pragma once

#include <cstddef>
#include <vector>

#include "modhost/ModManifest.h"

namespace Banner {

// Version line and the host, loader and mods paths, between two separators.
void Write();

}  // namespace Banner

namespace LoadOrder {

// The discovered mods in load order, one line each, and the ready and rejected counts.
void Write(const std::vector<ModManifest>& mods, size_t rejected);

}  // namespace LoadOrder
